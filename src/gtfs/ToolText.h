#pragma once

#include <QString>

// The language of hy3tool's and the import's messages: Japanese for the
// program's dialog and for a Japanese locale, English otherwise.
namespace ToolText {

void setJapanese(bool japanese);
bool japanese();
// True when LC_ALL, LC_MESSAGES or LANG (the first one set) names Japanese.
bool localeIsJapanese();

// The message in the chosen language (both given as UTF-8).
QString say(const char* english, const char* japanese);

}  // namespace ToolText
