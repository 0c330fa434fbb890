// crease: the desktop game. See DesktopMain.h for the command line.
#include "app/DesktopMain.h"

int main(int argc, char** argv) {
    return crease::app::DesktopMain(argc, argv);
}
