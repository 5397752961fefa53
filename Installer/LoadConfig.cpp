// The load configuration of Installer.exe (Windows only): it tells the loader
// where the libraries the program imports may come from.
//
// Installer.exe imports INSTAIDE.dll, a library it does not ship. Windows'
// ordinary search for it takes the program's folder, the system's folders,
// then the current folder and PATH, so a program run from a Downloads folder
// would load whatever INSTAIDE.dll sits there. DependentLoadFlags keeps the
// search to the program's own folder and System32, for the imports bound
// when the program is loaded (Windows 10 1607 and later).
//
// The loader finds this table through entry 10 of the image's data
// directory. Microsoft's linker fills that entry from the symbol
// _load_config_used; GNU ld 2.40 does not, so the build sets it after the
// link (set-load-config.pl, run by CMake after each link of the program).
#include <cstddef>
#include <cstdint>
#include <windows.h>

namespace {

// The first fields of IMAGE_LOAD_CONFIG_DIRECTORY64, up to SEHandlerCount
// (the size of the table before Control Flow Guard's fields, which a loader
// reads as absent). MinGW's winnt.h still calls DependentLoadFlags
// "Reserved1", so the table is spelled out here with the field's real name.
struct LoadConfig64 {
    std::uint32_t size;
    std::uint32_t timeDateStamp;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint32_t globalFlagsClear;
    std::uint32_t globalFlagsSet;
    std::uint32_t criticalSectionDefaultTimeout;
    std::uint64_t deCommitFreeBlockThreshold;
    std::uint64_t deCommitTotalFreeThreshold;
    std::uint64_t lockPrefixTable;
    std::uint64_t maximumAllocationSize;
    std::uint64_t virtualMemoryThreshold;
    std::uint64_t processAffinityMask;
    std::uint32_t processHeapFlags;
    std::uint16_t csdVersion;
    std::uint16_t dependentLoadFlags;
    std::uint64_t editList;
    std::uint64_t securityCookie;  // none: MinGW's start-up code makes its own cookie
    std::uint64_t seHandlerTable;
    std::uint64_t seHandlerCount;
};
static_assert(sizeof(LoadConfig64) == 0x70, "the table's layout is fixed by the PE format");
static_assert(offsetof(LoadConfig64, dependentLoadFlags) == 0x4E,
              "the table's layout is fixed by the PE format");

}  // namespace

// The program's own folder and System32, nothing else: never the current
// folder, never PATH.
extern "C" __attribute__((used)) const LoadConfig64 _load_config_used = {
    sizeof(LoadConfig64),
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32,
    0,
    0,
    0,
    0};
