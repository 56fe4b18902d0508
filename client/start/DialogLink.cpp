/*
 * Defines the one slot through which workers reach the current dialog.
 */
#include "client/start/DialogLink.h"

DialogSlot CurrentDialog;
