/*
 * Writes a message for a failed DirectInput result to the trace log, then throws, whichever result
 * it was. The step text appears only for a device not attached, a generic error, invalid
 * parameters and results without a case of their own.
 */
#include "input/DirectInputError.h"

#include "core/TraceLog.h"

using namespace platform;

void ReportDirectInputError(InputResult result, const char* step, uint32_t /*value*/) {
  // A null step becomes an empty text, so the cases below can write it without a test.
  const char* text = step ? step : "";
  switch (result) {
    case DI_NOTATTACHED:
      TheTraceLog << "*** DirectXInput Error Report:\r\n"
                  << "    Device is not attached.\r\n\n"
                  << "    VuridEvezi Information:\r\n"
                  << "   " << text << "\r\n";
      break;
    case E_PENDING:
      TheTraceLog << "E_PENDING.\r\n";
      break;
    case E_NOINTERFACE:
      TheTraceLog << "The specified interface is not supported by the object.\r\n";
      break;
    case DIERR_GENERIC:
      TheTraceLog << "Undetermined error in DirectInput.\r\n"
                  << "   " << text << "\r\n";
      break;
    case DIERR_DEVICENOTREG:
      TheTraceLog << "PROGRAMMING ERROR: Device in not registered with DirectInput.\r\n";
      break;
    case DIERR_NOTACQUIRED:
      TheTraceLog << "NOTACQUIRED.\r\n";
      break;
    case DIERR_OUTOFMEMORY:
      TheTraceLog << "Out of memory!";
      break;
    case DIERR_INPUTLOST:
      TheTraceLog << "Access to the input device has been lost.\r\n";
      break;
    case DIERR_INVALIDPARAM:
      TheTraceLog << "Invalid Parameters.\r\n"
                  << "VuridEvezi Information: \r\n"
                  << text << "\r\n";
      break;
    case DIERR_ACQUIRED:
      TheTraceLog << "The operation cannot be performed while the device is acquired.\r\n";
      break;
    case DIERR_OLDDIRECTINPUTVERSION:
      TheTraceLog << "You need a newer version of DirectInput to run this program.\r\n";
      break;
    case DIERR_BETADIRECTINPUTVERSION:
      TheTraceLog << "FATAL ERROR:\r\nThe application was written for an unsupported prerelease "
                     "version of DirecInput.\r\n";
      break;
    // InputDevice::CreateDevice ends up here when it has no DirectInput object:
    // DIERR_NOTINITIALIZED has no case above, so the step text is what identifies the failure.
    default:
      TheTraceLog << "An Unknow Error as occured...: \r\n"
                  << "VuridEvezi Information: \r\n"
                  << text;
      break;
  }
  // Each case breaks to this line. The function is declared noreturn and callers go on as if the
  // step had succeeded, so no case may return.
  throw DirectInputException{};
}
