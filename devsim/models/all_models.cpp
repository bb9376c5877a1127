// Every variant's model, registered once when the core first needs one. A new model is
// a folder under devsim/models/ and one line here.
#include "devsim/models/heron_family/heron_family_model.h"
#include "devsim/models/tern_family/tern_family_model.h"
#include "devsim/models/wren/wren_model.h"

namespace devsim {

void RegisterAllModels() {
    heron::RegisterHeronFamily();     // Heron, Heron_Driver
    tern::RegisterTernFamily();       // Tern, Plover, Avocet
    wren::RegisterWren();             // the keyboard
}

} // namespace devsim
