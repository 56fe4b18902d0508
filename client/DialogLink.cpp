/*
 * Defines the one dialog slot that the whole program shares.
 */
#include "client/DialogLink.h"

DialogSlot CurrentDialog;
