/*
 * Gathers the demo data writers in one ordered table, so that a caller can run them in turn and
 * name the one that failed.
 */
#include "tools/ServerDataWriters.h"

#include "tools/DemoServerWorld.h"
#include "tools/DemoShops.h"
#include "tools/DemoSkills.h"
#include "tools/ServerChatData.h"

namespace tools {

const std::vector<ServerDataWriter>& ServerDataWriters() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. An entry's lambda must capture nothing, or it won't convert to the plain function
  // pointer.
  static const std::vector<ServerDataWriter> writers = {
      {"the items, skills and start", &WriteDemoServerWorld},
      {"the creatures and characters", &WriteDemoPopulation},
      {"the shops", &demo_shops::Write},
      {"the trainers and spells", &demo_skills::Write},
      {"the channels and residents", [] { return WriteServerChatData(DemoServerChatData()); }},
  };
  return writers;
}

}  // namespace tools
