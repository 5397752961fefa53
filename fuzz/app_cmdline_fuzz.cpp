// Feeds arbitrary command lines (arguments separated by NUL bytes; the
// first byte chooses whether "/" starts a flag) to the framework's parser
// and checks what its result must always satisfy.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CCommandLineInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool slashFlags = (data[0] & 1) != 0;
    std::vector<std::string> args(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }

    CCommandLineInfo info;
    AfxParseCommandLine(info, args, slashFlags);

    // Open always has a path, New never; the printer fields fill in order.
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen && info.m_strFileName.IsEmpty())
        __builtin_trap();
    if (info.m_nShellCommand == CCommandLineInfo::FileNew && !info.m_strFileName.IsEmpty())
        __builtin_trap();
    if (!info.m_strDriverName.IsEmpty() && info.m_strPrinterName.IsEmpty()) __builtin_trap();
    if (!info.m_strPortName.IsEmpty() && info.m_strDriverName.IsEmpty()) __builtin_trap();
    if (!info.m_strPrinterName.IsEmpty() && info.m_strFileName.IsEmpty()) __builtin_trap();
    if ((info.m_bShowSplash != FALSE) == (info.m_bRunEmbedded || info.m_bRunAutomated))
        __builtin_trap();
    return 0;
}
