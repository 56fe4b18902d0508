#pragma once

#include <string>

// The demo game folder's "Language.Txt": one text a line (CR LF), numbered
// from 1 in file order, 213 in all. Every number the client reads has a
// wording of its own, with "_" before the hot-key letter of a menu label;
// the numbers in between read "Text N". The numbers past the game's own 204
// are the client's additions (205 on: a refused entry's error box). The
// formatted texts use only the conversions their readers fill (87 "%d";
// 88, 91 "%s" twice; 89 "%s"; 104, 155 "%d" and "%x"; 182 "%d"; 213 "%d").
namespace language_texts {

inline constexpr int kCount = 213;

// Text n (1 to kCount) without its line end.
std::string Text(int n);
// The whole file.
std::string FileContent();

}  // namespace language_texts
