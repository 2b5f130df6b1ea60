/*
 * Gives a test a directory that lives exactly as long as one object, which is why copying is
 * barred: two owners would delete the same folder.
 */
#pragma once

// A private scratch folder, removed with all it holds.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tervain {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervain-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        // With the error_code overload a failed removal throws nothing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace tervain
