// Host I/O link stand-in: a mailbox of 32-bit words in each direction and a shared memory that the
// console writes and the host program reads, between this program and a program on the host.
//
// Backends (the host side of the link):
// - none (default): HIO2EnumDevices finds no device;
// - a Unix stream socket at a host path (--hio2 PATH): this program listens there and a host program
//   (tools/screenshot_host) connects; the connection is the device;
// - an in-process host for tests (HIO2HostAttach).
// Sends never block: the link never stalls the game longer than its timeout, nor takes memory per mail.
// Callbacks run at interrupt points only (OSGetTime and VIWaitForRetrace serve the host link): the mail
// callback once for each word that arrives, the disconnect callback when the host goes away.
//
// Wire format of the socket (every number big-endian):
//   host -> console: 'M' mail(4)
//   console -> host: 'M' mail(4)  |  'W' offset(4) size(4) bytes(size)   (a write into the shared memory)
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/os.h"

enum HIO2DeviceType {
    HIO2_DEVICE_INVALID = -1,
    HIO2_DEVICE_EXI2USB_0 = 0,
    HIO2_DEVICE_EXI2USB_1 = 1,
    HIO2_DEVICE_MrEXI = 2
};
typedef int32_t HIO2Handle;
typedef BOOL (*HIO2EnumCallback)(HIO2DeviceType type);  // FALSE stops the enumeration
typedef void (*HIO2ReceiveCallback)(HIO2Handle handle);
typedef void (*HIO2DisconnectCallback)(HIO2Handle handle);

constexpr uint32_t HIO2_SHARED_MEMORY_SIZE = 0x4000;
// Words the console's mailbox holds; more wait in the socket (the in-process host's are dropped).
constexpr uint32_t HIO2_MAILBOX_CAPACITY = 16;
// A host program that takes none of the data sent to it for this long is dropped (a disconnect).
constexpr uint32_t HIO2_SEND_TIMEOUT_MS = 3000;

BOOL HIO2Init();
void HIO2Exit();
BOOL HIO2EnumDevices(HIO2EnumCallback callback);
HIO2Handle HIO2Open(HIO2DeviceType type, HIO2ReceiveCallback receive, HIO2DisconnectCallback disconnect);  // -1: failed
BOOL HIO2Close(HIO2Handle handle);
BOOL HIO2ReadMailbox(HIO2Handle handle, uint32_t* mail);
BOOL HIO2WriteMailbox(HIO2Handle handle, uint32_t mail);
BOOL HIO2Write(HIO2Handle handle, uint32_t offset, const void* buffer, int32_t size);

// Host: listen for a host program on a Unix stream socket at `path`. An existing socket there is replaced;
// any other existing file is refused. False (with `error` set) when the socket cannot be made.
bool HIO2HostListen(const std::string& path, std::string* error);
void HIO2HostStop();

// Host: an in-process host program for tests. While attached it is the device; detaching is a disconnect.
struct HIO2HostEnd {
    void (*mail)(uint32_t mail, void* user);  // a word the console wrote into the host's mailbox
    void (*write)(uint32_t offset, const void* data, uint32_t size, void* user);
    void* user;
};
void HIO2HostAttach(const HIO2HostEnd* end);
// Host: a word for the console's mailbox from the in-process host; delivered at the next interrupt point.
void HIO2HostSendMail(uint32_t mail);
