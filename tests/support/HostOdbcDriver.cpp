#include "tests/support/HostOdbcDriver.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "catalogue/IniFile.h"

std::string HostOdbcDriverLibrary(const std::string& driverName, const std::string& fallback) {
    const char* folder = std::getenv("ODBCSYSINI");
    std::ifstream in(std::string(folder != nullptr ? folder : "/etc") + "/odbcinst.ini");
    std::stringstream text;
    text << in.rdbuf();
    const IniFile ini = IniFile::Parse(text.str());
    std::optional<std::string> library;
    if constexpr (sizeof(void*) == 8)
        library = ini.Get(driverName, "Driver64");
    if (!library)
        library = ini.Get(driverName, "Driver");
    return library.value_or(fallback);
}
