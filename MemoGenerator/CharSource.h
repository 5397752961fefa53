// CharSource: something that hands out single characters one at a time.
//
// The test memo generator takes its random characters from a CharSource, so
// it reads a CR LF text file (CrlfReader) in the program and a string in
// memory where the run has already read the characters it needs.
// Standard library only.
#pragma once

#include <cstdio>

class CharSource {
public:
    virtual ~CharSource() = default;

    // The next character as an unsigned byte value (0..255), or EOF once the
    // source has nothing more to give. After EOF every later call gives EOF.
    virtual int Get() = 0;

protected:
    CharSource() = default;
    CharSource(const CharSource&) = default;
    CharSource& operator=(const CharSource&) = default;
};
