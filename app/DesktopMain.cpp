// The desktop program's entry.
#include "app/DesktopMain.h"

namespace crease::app {

int DesktopMain(int, char**) {
    return 0;
}

}  // namespace crease::app
