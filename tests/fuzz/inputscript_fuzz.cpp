// libFuzzer target: input scripts, parsed and played frame by frame onto the controllers.
#include <string>

#include "platform/host/InputScript.h"
#include "platform/os/os.h"
#include "platform/pad/controllers.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Turns a script into seed bytes, without a terminating zero.
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Both seeds use frame numbers from 1 to 9, inside the 16 frames each input is played for.
    FuzzInitialize(argc, argv,
                   {Text("# a comment\n1 remote 0 connect\n1 remote 0 hold a b\n2 remote 0 pointer 0.5 -0.5\n"
                         "3 remote 1 connect classic\n3 remote 1 classic zr home\n3 remote 1 lstick 0.5 0\n"
                         "4 pad 0 connect\n4 pad 0 stick 41 -128\n5 reset down\n6 reset up\n7 drive cover-open\n"
                         "8 power\n9 remote 0 probe busy\n9 remote 0 status -4\n"),
                    Text("1 remote 0 connect motion-nunchuk\n1 remote 0 stick 1 1\n2 remote 0 acc 0 1 0\n"
                         "2 pad 3 triggers 255 0\n3 pad 3 error transfer\n")});
    OSInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    InputScript script;
    std::string error;
    // The length is passed because the input has no terminating zero and may hold zeros inside. A
    // script that does not parse ends the input before it touches the controllers.
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), &error)) return 0;
    // Controller state outlives an input, so it is reset here; otherwise a remote connected by one
    // script would still be there for the next.
    ControllerHostReset();
    for (uint32_t frame = 1; frame <= 16; ++frame) script.ApplyFrame(frame);
    return 0;
}
