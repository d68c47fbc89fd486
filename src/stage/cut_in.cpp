// PLACEHOLDER conversation window: keeps the scripts; a request opens no window yet.
#include "stage/cut_in.hpp"

#include <vector>

#include "render/archive.hpp"

namespace stage {

namespace {
constexpr std::int32_t kFirstConversationEntry = 47;
constexpr int kConversationCount = 5;
std::vector<std::vector<std::uint8_t>> conversations;
}  // namespace

bool loadCutInScripts() {
    conversations.assign(kConversationCount, {});
    bool all = true;
    for (int n = 0; n < kConversationCount; ++n) {
        render::BindFile file;
        if (file.readEntry(kFirstConversationEntry + n))
            conversations[static_cast<std::size_t>(n)] = std::move(file.entryBytes);
        else
            all = false;
    }
    return all;
}

void releaseCutInScripts() { conversations.clear(); }

std::int32_t lastCutInRequest = -1;

bool openCutIn(task::sysTask*, std::int32_t conversation) {
    if (task::pauseMask != 0) return false;
    // PLACEHOLDER: the conversation window is not built yet; a request is noted and opens nothing.
    lastCutInRequest = conversation & 0xFF;
    return false;
}

}  // namespace stage
