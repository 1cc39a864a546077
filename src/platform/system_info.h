#pragma once
// The programs run on the modern system family only: code that once distinguished the older
// family asks these and always takes the modern branch.
namespace platform {

constexpr bool isWindowsNT() { return true; }
constexpr bool isWindows9x() { return false; }

}  // namespace platform
