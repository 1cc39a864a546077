#pragma once
// How often the worker running on the calling thread has suspended itself (Thread::suspend);
// 0 off a worker. A watchdog on the worker tells from it whether the body has waited since.
#include <cstdint>

uint64_t suspensionsOfCurrentWorker();
