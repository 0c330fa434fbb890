// A folder of its own for a run that must not touch the player's saves (the headless driver without
// --prefs, a script run in the window): the preference file and whatever the game keeps beside it
// (the analytics record) go there, and all of it goes when the folder object does.
#pragma once

#include <string>

namespace crease {

class TemporaryDataFolder {
  public:
    // Under TMPDIR when it is set. Otherwise in a memory-backed folder where the system has one
    // ($XDG_RUNTIME_DIR, /dev/shm): creating the preference file syncs the disk several times, and
    // on a disk that costs milliseconds (sometimes far more) before the first frame, for saves that
    // are thrown away when the run ends. /tmp when there is neither.
    TemporaryDataFolder();
    ~TemporaryDataFolder();
    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;

    // False when no folder could be made.
    bool Ok() const { return !folder_.empty(); }
    const std::string& Folder() const { return folder_; }
    std::string PrefsPath() const;

  private:
    std::string folder_;
};

}  // namespace crease
