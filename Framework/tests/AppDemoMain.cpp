// The test program as a real process: its application object is a global,
// and main() hands over to the framework's entry point, as a program's does.
#include "AppTestKit.h"

TestApp theApp;

int main(int argc, char* argv[]) {
    UseAppTestResources();
    return AfxWinMain(argc, argv);
}
