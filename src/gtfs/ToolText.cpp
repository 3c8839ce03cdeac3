/*
 * Keeps one process-wide language flag, English until set, which say() reads at each call;
 * localeIsJapanese() only reports, so a caller must pass its answer to setJapanese().
 */
#include "ToolText.h"

#include <atomic>

namespace ToolText {

namespace {
std::atomic<bool> chosenJapanese{false};
}

void setJapanese(bool japanese) { chosenJapanese = japanese; }

bool japanese() { return chosenJapanese; }

bool localeIsJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        // The first non-empty variable decides alone: LC_ALL=C beats LANG=ja_JP.UTF-8.
        if (!value.isEmpty()) return value.startsWith(QLatin1String("ja"));
    }
    return false;
}

QString say(const char* english, const char* japanese) {
    return QString::fromUtf8(chosenJapanese ? japanese : english);
}

}  // namespace ToolText
