#pragma once

// A veth pair inside a network namespace of the test process's own, so test
// traffic never reaches a real network. Needs root (CAP_NET_ADMIN).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VethPair {
public:
    // Null, with the reason in whyNot, when the namespace or the pair cannot be made.
    static std::unique_ptr<VethPair> create(const std::string& nameA, const std::string& nameB, std::string& whyNot);
    ~VethPair();

    const std::string& nameA() const { return nameA_; }
    const std::string& nameB() const { return nameB_; }
    int32_t handleA() const;
    int32_t handleB() const;

private:
    VethPair(std::string a, std::string b) : nameA_(std::move(a)), nameB_(std::move(b)) {}
    std::string nameA_;
    std::string nameB_;
};

// Runs a program with arguments (no shell); true when it exits with 0. Its
// standard output goes to output when given, else nowhere.
bool runProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);
