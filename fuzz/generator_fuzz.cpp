// Feeds arbitrary bytes to the generator's text handling as a random source
// file. The first eight bytes choose the memo number and the character count
// (any int, negative and huge ones included); the rest is the file.
// Checks that:
//  - CrlfReader gives exactly the bytes with each CR LF read as LF;
//  - CrlfWriter's output, read back, is what was written;
//  - BuildTestMemoText stays inside its buffer, begins with the right prefix
//    and then holds the source's characters up to the first NUL.
#include "CrlfText.h"
#include "TestMemoGenerator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

std::string TempPath(const char* what) {
    return "/tmp/fuzz_generator_text_" + std::to_string(getpid()) + "_" + what;
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_generator_text: %s\n", what);
        std::abort();
    }
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// What a Windows text stream makes of bytes.
std::string Translated(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        out.push_back(bytes[i]);
    }
    return out;
}

std::string ReadAll(CrlfReader& reader) {
    std::string out;
    for (int c = reader.Get(); c != EOF; c = reader.Get()) {
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) {
        return 0;
    }
    int32_t number = 0;
    int32_t count = 0;
    std::memcpy(&number, data, 4);
    std::memcpy(&count, data + 4, 4);
    const std::string bytes(reinterpret_cast<const char*>(data) + 8, size - 8);
    const std::string source = TempPath("source");
    const std::string log = TempPath("log");
    Check(WriteFile(source, bytes), "cannot write the source");

    // The reader's translation.
    const std::string expected = Translated(bytes);
    CrlfReader reader;
    Check(static_cast<bool>(reader.Open(source)), "cannot open the source");
    Check(ReadAll(reader) == expected, "reader translation differs");
    Check(static_cast<bool>(reader.Close()), "reader failed");

    // Writer then reader gives back what was written.
    CrlfWriter writer;
    Check(static_cast<bool>(writer.Open(log)), "cannot open the log");
    writer.Write(bytes);
    Check(static_cast<bool>(writer.Close()), "writer failed");
    Check(static_cast<bool>(reader.Open(log)), "cannot reopen the log");
    Check(ReadAll(reader) == bytes, "round trip differs");
    reader.Close();

    // A memo text from the same source.
    Check(static_cast<bool>(reader.Open(source)), "cannot reopen the source");
    const char* text = BuildTestMemoText(number, count, reader);
    const std::size_t length = std::strlen(text);
    Check(length < static_cast<std::size_t>(TEST_MEMO_BUFFER_SIZE), "text overflows its buffer");
    char prefix[32];
    const int prefixLength = std::snprintf(prefix, sizeof prefix, "MEMO#%.4d    ", number);
    Check(std::strncmp(text, prefix, static_cast<std::size_t>(prefixLength)) == 0, "wrong prefix");
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::string body = expected.substr(0, wanted);
    body = body.substr(0, std::strlen(body.c_str()));  // a NUL ends the text
    body = body.substr(0, static_cast<std::size_t>(TEST_MEMO_BUFFER_SIZE - 1 - prefixLength));
    Check(std::string(text + prefixLength) == body, "wrong characters");
    reader.Close();

    std::remove(source.c_str());
    std::remove(log.c_str());
    return 0;
}
