// Plays plyxupdater's part in the hand-off for the satellite's tests: passes
// the block to the satellite, waits until it reports in, and ends.
//   updater_handoff_stub <satellite> <files key> <restart line> <source> <target> <continuation 0|1>
#include <cstdio>
#include <string>

#include "plyxupdater/transfer/HandoverBlock.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: updater_handoff_stub satellite key line source target continuation\n");
        return 2;
    }
    plyxupdater::HandoverBlock block;
    block.filesKey = argv[2];
    block.restartCommandLine = argv[3];
    block.sources = {argv[4]};
    block.targets = {argv[5]};
    block.isContinuation = std::string(argv[6]) == "1";
    const plyxupdater::SatelliteStartResult result = plyxupdater::StartSatellite(argv[1], block, nullptr);
    if (result.outcome != plyxupdater::SatelliteStart::Started) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 2;
    }
    return 3;
}
