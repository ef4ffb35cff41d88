#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// Sets (or, with no value, removes) one environment variable for the life of the
// object; the previous state comes back afterwards.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str()))
            previous_ = old;
        Apply(value);
    }
    ~ScopedVariable() { Apply(previous_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Apply(const std::optional<std::string>& value) const {
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> previous_;
};

// A fresh folder used as XDG_DATA_HOME, so that nothing a test writes reaches the
// real home. Removed with everything in it afterwards.
class ScopedDataHome {
public:
    ScopedDataHome() : path_(MakeFolder()), variable_("XDG_DATA_HOME", path_.string()) {}
    ~ScopedDataHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    static std::filesystem::path MakeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nimbrel-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        return pattern;
    }

    std::filesystem::path path_;
    ScopedVariable variable_;
};
