// A library named INSTAIDE that lacks the entry, for the test that such a
// library stops the program at start-up. It exports something else, as a
// wrong or outdated library would.
extern "C" __attribute__((visibility("default"))) int InstaideSomethingElse() {
    return 0;
}
