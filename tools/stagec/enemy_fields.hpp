// Named parameter fields of stage-script enemies: for the enemy types whose parameter block has a known layout,
// "enemy TYPE ... param name=value ..." writes each value at its field's offset instead of raw bytes.
#pragma once

#include <string>
#include <vector>

#include "datakit/diag.hpp"

namespace stagec {

enum class FieldKind { kU8, kI16, kF32 };

// One field of a type's parameter block: offset 0 is the first parameter byte (record offset 12).
struct EnemyField {
    int type;
    const char* name;
    unsigned offset;
    FieldKind kind;
};

// The parameter bytes for `fields` ("name=value" tokens) of an enemy of `type`: zero bytes up to the end of the
// last field given, the values little-endian at their offsets. Fails at pos on a type without a field table,
// an unknown or repeated field, or a value out of its field's range.
std::vector<unsigned> namedEnemyParams(const datakit::SourcePos& pos, int type, const std::vector<std::string>& fields);

// True when the token has the form name=value.
[[nodiscard]] bool isNamedField(const std::string& token);

}  // namespace stagec
