#include "core/ClientConfig.h"

ClientConfig TheClientConfig;
