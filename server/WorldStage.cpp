#include "server/WorldStage.h"

// The interface's one member defined out of line, so that its virtual table
// is emitted in this unit alone.
WorldStage::~WorldStage() = default;
