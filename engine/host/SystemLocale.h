#pragma once
// The locale the player's system asks for, so that a first start speaks the player's language.
#include <string>

namespace wt {

// LC_ALL, LC_MESSAGES and LANG in the order POSIX gives them (the first one set wins, "C" too);
// with none set, the platform's preferred locales (a phone's language setting). Empty when
// nothing says.
std::string systemLocale();

// The same choice from the three variables (nullptr: not set) and the platform's first locale.
std::string chooseLocale(const char* lcAll, const char* lcMessages, const char* lang, const std::string& platform);

}  // namespace wt
