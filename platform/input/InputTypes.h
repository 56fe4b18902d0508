#pragma once

#include <cstddef>
#include <cstdint>

// Records, flags and result codes of the keyboard and mouse stand-in (see
// DirectInput.h). Names and values follow DirectInput 3: the game prints the
// results by value and sets the cooperative levels by number.
namespace platform {

// HRESULT-style result: 0 is success; DI_NOTATTACHED (1) is a status, the
// failures have the top bit set.
using InputResult = uint32_t;

inline constexpr InputResult DI_OK = 0;
inline constexpr InputResult DI_NOTATTACHED = 1;
inline constexpr InputResult E_PENDING = 0x8000000Au;
inline constexpr InputResult DIERR_UNSUPPORTED = 0x80004001u;  // E_NOTIMPL
inline constexpr InputResult E_NOINTERFACE = 0x80004002u;
inline constexpr InputResult DIERR_GENERIC = 0x80004005u;
inline constexpr InputResult DIERR_DEVICENOTREG = 0x80040154u;
inline constexpr InputResult DIERR_NOTACQUIRED = 0x8007000Cu;
inline constexpr InputResult DIERR_OUTOFMEMORY = 0x8007000Eu;
inline constexpr InputResult DIERR_NOTINITIALIZED = 0x80070015u;
inline constexpr InputResult DIERR_INPUTLOST = 0x8007001Eu;
inline constexpr InputResult DIERR_INVALIDPARAM = 0x80070057u;
inline constexpr InputResult DIERR_ACQUIRED = 0x800700AAu;
inline constexpr InputResult DIERR_OLDDIRECTINPUTVERSION = 0x8007047Eu;
inline constexpr InputResult DIERR_BETADIRECTINPUTVERSION = 0x80070481u;

// The version the game asks for; a newer one is refused as DirectInput 3 would.
inline constexpr uint32_t kDirectInputVersion = 0x0300;

// Cooperative levels (combine one of each pair).
inline constexpr uint32_t DISCL_EXCLUSIVE = 0x1;
inline constexpr uint32_t DISCL_NONEXCLUSIVE = 0x2;
inline constexpr uint32_t DISCL_FOREGROUND = 0x4;
inline constexpr uint32_t DISCL_BACKGROUND = 0x8;

// The devices the stand-in knows (GUID_SysKeyboard, GUID_SysMouse); any
// other value names a device this machine does not have.
enum class InputGuid : uint32_t { SysMouse = 1, SysKeyboard = 2 };

// The data formats (c_dfDIKeyboard, c_dfDIMouse).
enum class InputDataFormat : uint8_t { None, Keyboard, Mouse };

// The keyboard state: one byte per DirectInput key code, 0x80 while down.
inline constexpr size_t kKeyboardStateSize = 256;
inline constexpr uint8_t kKeyDown = 0x80;

// The mouse state of c_dfDIMouse: motion and wheel since the last read
// (120 per wheel notch, positive turned away from the user) and four
// button bytes (0x80 while down).
struct DIMouseState {
  int32_t lX = 0;
  int32_t lY = 0;
  int32_t lZ = 0;
  uint8_t rgbButtons[4] = {0, 0, 0, 0};
};
inline constexpr int32_t kWheelDelta = 120;

// The mouse's axis mode (the property DIPROP_AXISMODE): relative, lX and lY
// the motion since the last read; or absolute, lX and lY the system
// pointer's own position in the game's 640 x 480 picture (the window's
// coordinates scaled as the picture is, outside 0..639 and 0..479 where the
// pointer stands off the picture). The wheel is relative in both.
enum class InputAxisMode : uint8_t { Relative, Absolute };

// The calls of the stand-in, for the failures a test injects (headless).
enum class InputCall : uint8_t {
  Create,
  CreateDevice,
  GetDeviceStatus,
  SetCooperativeLevel,
  SetDataFormat,
  SetAxisMode,
  Acquire,
  GetDeviceState,
};

// DirectInput key codes (the scan codes of a PC keyboard).
namespace dik {
inline constexpr uint8_t kEscape = 0x01;
inline constexpr uint8_t k1 = 0x02;  // 0x02..0x0A are 1..9
inline constexpr uint8_t k0 = 0x0B;
inline constexpr uint8_t kMinus = 0x0C;
inline constexpr uint8_t kEquals = 0x0D;
inline constexpr uint8_t kBack = 0x0E;
inline constexpr uint8_t kTab = 0x0F;
inline constexpr uint8_t kQ = 0x10;
inline constexpr uint8_t kW = 0x11;
inline constexpr uint8_t kE = 0x12;
inline constexpr uint8_t kR = 0x13;
inline constexpr uint8_t kT = 0x14;
inline constexpr uint8_t kY = 0x15;
inline constexpr uint8_t kU = 0x16;
inline constexpr uint8_t kI = 0x17;
inline constexpr uint8_t kO = 0x18;
inline constexpr uint8_t kP = 0x19;
inline constexpr uint8_t kLeftBracket = 0x1A;
inline constexpr uint8_t kRightBracket = 0x1B;
inline constexpr uint8_t kReturn = 0x1C;
inline constexpr uint8_t kLeftControl = 0x1D;
inline constexpr uint8_t kA = 0x1E;
inline constexpr uint8_t kS = 0x1F;
inline constexpr uint8_t kD = 0x20;
inline constexpr uint8_t kF = 0x21;
inline constexpr uint8_t kG = 0x22;
inline constexpr uint8_t kH = 0x23;
inline constexpr uint8_t kJ = 0x24;
inline constexpr uint8_t kK = 0x25;
inline constexpr uint8_t kL = 0x26;
inline constexpr uint8_t kSemicolon = 0x27;
inline constexpr uint8_t kApostrophe = 0x28;
inline constexpr uint8_t kGrave = 0x29;
inline constexpr uint8_t kLeftShift = 0x2A;
inline constexpr uint8_t kBackslash = 0x2B;
inline constexpr uint8_t kZ = 0x2C;
inline constexpr uint8_t kX = 0x2D;
inline constexpr uint8_t kC = 0x2E;
inline constexpr uint8_t kV = 0x2F;
inline constexpr uint8_t kB = 0x30;
inline constexpr uint8_t kN = 0x31;
inline constexpr uint8_t kM = 0x32;
inline constexpr uint8_t kComma = 0x33;
inline constexpr uint8_t kPeriod = 0x34;
inline constexpr uint8_t kSlash = 0x35;
inline constexpr uint8_t kRightShift = 0x36;
inline constexpr uint8_t kMultiply = 0x37;
inline constexpr uint8_t kLeftMenu = 0x38;
inline constexpr uint8_t kSpace = 0x39;
inline constexpr uint8_t kCapital = 0x3A;
inline constexpr uint8_t kF1 = 0x3B;  // 0x3B..0x44 are F1..F10
inline constexpr uint8_t kNumLock = 0x45;
inline constexpr uint8_t kScroll = 0x46;
inline constexpr uint8_t kNumpad7 = 0x47;
inline constexpr uint8_t kNumpad8 = 0x48;
inline constexpr uint8_t kNumpad9 = 0x49;
inline constexpr uint8_t kSubtract = 0x4A;
inline constexpr uint8_t kNumpad4 = 0x4B;
inline constexpr uint8_t kNumpad5 = 0x4C;
inline constexpr uint8_t kNumpad6 = 0x4D;
inline constexpr uint8_t kAdd = 0x4E;
inline constexpr uint8_t kNumpad1 = 0x4F;
inline constexpr uint8_t kNumpad2 = 0x50;
inline constexpr uint8_t kNumpad3 = 0x51;
inline constexpr uint8_t kNumpad0 = 0x52;
inline constexpr uint8_t kDecimal = 0x53;
inline constexpr uint8_t kOem102 = 0x56;
inline constexpr uint8_t kF11 = 0x57;
inline constexpr uint8_t kF12 = 0x58;
inline constexpr uint8_t kNumpadEnter = 0x9C;
inline constexpr uint8_t kRightControl = 0x9D;
inline constexpr uint8_t kDivide = 0xB5;
inline constexpr uint8_t kSysRq = 0xB7;
inline constexpr uint8_t kRightMenu = 0xB8;
inline constexpr uint8_t kPause = 0xC5;
inline constexpr uint8_t kHome = 0xC7;
inline constexpr uint8_t kUp = 0xC8;
inline constexpr uint8_t kPrior = 0xC9;
inline constexpr uint8_t kLeft = 0xCB;
inline constexpr uint8_t kRight = 0xCD;
inline constexpr uint8_t kEnd = 0xCF;
inline constexpr uint8_t kDown = 0xD0;
inline constexpr uint8_t kNext = 0xD1;
inline constexpr uint8_t kInsert = 0xD2;
inline constexpr uint8_t kDelete = 0xD3;
inline constexpr uint8_t kLeftWindows = 0xDB;
inline constexpr uint8_t kRightWindows = 0xDC;
inline constexpr uint8_t kApps = 0xDD;
}  // namespace dik

}  // namespace platform
