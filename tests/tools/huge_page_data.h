#pragma once
// Moves the writable data segments of this program and of its libraries (their .data and .bss,
// those of a huge page or more) onto transparent huge pages.
//
// The sanitized test program's data and zero-filled data are some twenty-five megabytes (the
// sanitizers' descriptors of every global and every checked place, their runtimes' tables; a
// hundred megabytes when GCC compiled it), and the leak check at the end of every forked dkit
// call reads all of them. A forked child starts with no page of them in the processor's tables:
// read through 4 KiB pages that is thousands of first touches per call, and on a virtual
// machine each costs a trip to the hypervisor (measured: a child reading 100 MB took 160 ms on
// 4 KiB pages, 5-45 ms on 2 MiB pages). The data is copied into anonymous memory that asks for
// huge pages and moved over the segment in one step, at the same addresses, so nothing else sees
// a change.
//
// Done only while this process has a single thread (no write can fall between the copy and the
// move); otherwise, or when the system refuses, the segment stays as it is.
namespace huge_page_data {

// Tried at the first call made while the process has a single thread; later calls do nothing.
void moveProgramDataToHugePages();

}  // namespace huge_page_data
