/*
 * Names the ScreenMode numbers that have a screen. They have gaps, and 0, the value ScreenMode
 * starts with, is not among them.
 */
#pragma once

#include <cstdint>

// The screens' ScreenMode values; the others have no screen.
inline constexpr int32_t kScreenTitle = 1;
inline constexpr int32_t kScreenSplash = 2;
inline constexpr int32_t kScreenIntro = 3;
// Where AskReturnToMenu leads when no other screen is given; kScreenModeMainMenu in GameState.h is
// the same 5.
inline constexpr int32_t kScreenMenu = 5;
inline constexpr int32_t kScreenNameEntry = 6;
inline constexpr int32_t kScreenChoice = 7;
inline constexpr int32_t kScreenQuestions = 8;
inline constexpr int32_t kScreenNewStatistics = 9;
inline constexpr int32_t kScreenList = 10;
inline constexpr int32_t kScreenError = 14;
inline constexpr int32_t kScreenCredits = 18;
inline constexpr int32_t kScreenDelete = 19;
inline constexpr int32_t kScreenCreationStart = 20;
inline constexpr int32_t kScreenConnectionError = 22;
inline constexpr int32_t kScreenInGame = 25;
