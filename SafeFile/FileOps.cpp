#include "FileOps.h"

namespace {

// The FileOps a test has put in the real one's place, if any.
FileOps* standIn = nullptr;

}  // namespace

FileOps& SystemFileOps() {
    return standIn != nullptr ? *standIn : RealFileOps();
}

FileOpsForTesting::FileOpsForTesting(FileOps& ops) : previous_(standIn) {
    standIn = &ops;
}

FileOpsForTesting::~FileOpsForTesting() {
    standIn = previous_;
}
