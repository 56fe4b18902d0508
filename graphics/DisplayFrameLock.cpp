/*
 * Holds the one lock instance that drawing threads share.
 */
#include "graphics/DisplayFrameLock.h"

platform::RecursiveLock DisplayFrameLock;
