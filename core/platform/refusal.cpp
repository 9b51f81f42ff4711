// The platform layer's own reasons, for refusals the system has no error code of its own for.

#include "platform/platform.h"

namespace tavrik::platform {
namespace {

class Refusals : public std::error_category {
public:
    const char* name() const noexcept override { return "tavrik"; }
    std::string message(int value) const override {
        switch (static_cast<Refusal>(value)) {
            case Refusal::NotARegularFile:
                return "not a regular file";  // the windows say it in their own words
        }
        return "tavrik " + std::to_string(value);
    }
};

}  // namespace

const std::error_category& RefusalCategory() {
    static const Refusals category;
    return category;
}

std::error_code MakeError(Refusal refusal) {
    return {static_cast<int>(refusal), RefusalCategory()};
}

}  // namespace tavrik::platform
