// The parameter layouts of the enemy types the stage scripts name by field.
#include "stagec/enemy_fields.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "datakit/text.hpp"

namespace stagec {

namespace {

// Fields of each type whose init reads its parameter block.
constexpr EnemyField kFields[] = {
    {10, "variant", 0, FieldKind::kU8},  // 0 stands on the floor, 1 hangs from the ceiling
    {12, "variant", 0, FieldKind::kU8},  // bit 0: sweeping 3-way fans; bit 1: leaves upward
    {12, "speed", 4, FieldKind::kF32},   // entry x speed, pixels a frame (negative: leftward)
    {103, "n", 0, FieldKind::kU8},       // a road runner every n + 1 frames
};
static_assert(std::size(kFields) == 4);

// Types whose behaviour reads nothing from the stage: they take no named fields (and need no raw bytes).
constexpr int kTypesWithoutFields[] = {2, 3, 4, 13, 14, 18, 19, 21, 99, 102, 104};
static_assert(std::size(kTypesWithoutFields) == 11);

unsigned widthOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::kU8:
            return 1;
        case FieldKind::kI16:
            return 2;
        case FieldKind::kF32:
            return 4;
    }
    return 1;
}

bool hasTable(int type) {
    for (const EnemyField& f : kFields)
        if (f.type == type) return true;
    for (int t : kTypesWithoutFields)
        if (t == type) return true;
    return false;
}

std::string fieldList(int type) {
    std::string names;
    for (const EnemyField& f : kFields) {
        if (f.type != type) continue;
        names += names.empty() ? "" : ", ";
        names += f.name;
    }
    return names.empty() ? "it takes none" : "its fields: " + names;
}

}  // namespace

bool isNamedField(const std::string& token) {
    const auto eq = token.find('=');
    return eq != std::string::npos && eq > 0;
}

std::vector<unsigned> namedEnemyParams(const datakit::SourcePos& pos, int type,
                                       const std::vector<std::string>& fields) {
    if (!hasTable(type))
        datakit::fail(pos, "enemy type " + std::to_string(type) + " has no named parameters; give raw bytes");
    std::vector<unsigned> bytes;
    std::vector<const EnemyField*> given;
    for (const std::string& token : fields) {
        if (!isNamedField(token)) datakit::fail(pos, "expected name=value, got '" + token + "'");
        const auto eq = token.find('=');
        const std::string name = token.substr(0, eq);
        const std::string value = token.substr(eq + 1);
        const EnemyField* field = nullptr;
        for (const EnemyField& f : kFields)
            if (f.type == type && name == f.name) field = &f;
        if (!field)
            datakit::fail(pos, "enemy type " + std::to_string(type) + " has no parameter '" + name + "' (" +
                                   fieldList(type) + ")");
        for (const EnemyField* g : given)
            if (g == field) datakit::fail(pos, "parameter '" + name + "' is given twice");
        given.push_back(field);
        std::uint32_t raw = 0;  // written little-endian
        switch (field->kind) {
            case FieldKind::kU8:
                raw = static_cast<std::uint32_t>(datakit::toInt(pos, value, 0, 255));
                break;
            case FieldKind::kI16:
                raw = static_cast<std::uint32_t>(datakit::toInt(pos, value, -32768, 32767)) & 0xFFFF;
                break;
            case FieldKind::kF32: {
                const auto v = static_cast<float>(datakit::toFloat(pos, value));
                if (!std::isfinite(v)) datakit::fail(pos, "parameter '" + name + "' must be a finite number");
                raw = std::bit_cast<std::uint32_t>(v);
                break;
            }
        }
        const unsigned width = widthOf(field->kind);
        if (bytes.size() < field->offset + width) bytes.resize(field->offset + width, 0);
        for (unsigned i = 0; i < width; ++i) bytes[field->offset + i] = (raw >> (8 * i)) & 0xFF;
    }
    return bytes;
}

}  // namespace stagec
