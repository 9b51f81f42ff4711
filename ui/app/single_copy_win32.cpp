#include <windows.h>

#include <aclapi.h>  // after windows.h, which it needs

#include <utility>
#include <vector>

#include "single_copy.h"

namespace tavrik::ui {
namespace {

// The user this copy runs as: the SID of its token's user; empty when the token says nothing.
std::vector<BYTE> ThisUser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    std::vector<BYTE> sid;
    if (size >= sizeof(TOKEN_USER) &&
        ::GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
        PSID owner = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
        if (::IsValidSid(owner)) {
            const BYTE* bytes = static_cast<const BYTE*>(owner);
            sid.assign(bytes, bytes + ::GetLengthSid(owner));
        }
    }
    ::CloseHandle(token);
    return sid;
}

// A security descriptor for the mapping: owned by the user, who alone may open it.
class UserOnly {
public:
    explicit UserOnly(std::vector<BYTE> user) : user_(std::move(user)) {
        if (user_.empty())
            return;
        PSID sid = user_.data();
        acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(acl_.data());
        valid_ = ::InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
                 ::AddAccessAllowedAce(acl, ACL_REVISION, SECTION_ALL_ACCESS, sid) &&
                 ::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
                 ::SetSecurityDescriptorOwner(&descriptor_, sid, FALSE) &&
                 ::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    bool Valid() const { return valid_; }
    SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

    // True when the object is owned by the user: one of this user's copies made it.
    bool Owns(HANDLE object) const {
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
            return false;
        const bool own =
            owner && ::IsValidSid(owner) && ::EqualSid(owner, const_cast<BYTE*>(user_.data()));
        ::LocalFree(descriptor);
        return own;
    }

private:
    std::vector<BYTE> user_;
    std::vector<BYTE> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool valid_ = false;
};

// The running copy's front window: EnumWindows goes from the top of the Z order down, so the
// first visible window of the process is the one the player saw last (the editor above the
// main window, a message box above both, the chooser once the main window has gone).
HWND FrontWindowOf(DWORD process) {
    struct Search {
        DWORD process;
        HWND found;
    } search{process, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner != s->process || !::IsWindowVisible(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

struct SingleCopy::Claim {
    HANDLE mapping = nullptr;
    DWORD* process = nullptr;
    ~Claim() {
        if (process)
            ::UnmapViewOfFile(process);
        if (mapping)
            ::CloseHandle(mapping);
    }
};

SingleCopy::SingleCopy(const std::u16string& gameFolder) {
    // A name in the session's own namespace, which Windows removes with the last copy. The
    // mapping is the user's alone: no other user may open it, read the process id in it or
    // write another there. Whatever fails, the copy runs as if it were alone.
    UserOnly security(ThisUser());
    if (!security.Valid())
        return;
    const std::wstring name = L"Local\\" + SingleCopyKey(gameFolder).toStdWString();
    claim_ = std::make_unique<Claim>();
    claim_->mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, security.Attributes(),
                                           PAGE_READWRITE, 0, sizeof(DWORD), name.c_str());
    if (!claim_->mapping) {
        claim_.reset();  // another user's name, which this one may not open: run
        return;
    }
    const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
    if (existed && !security.Owns(claim_->mapping)) {
        // Another user made the name first: what it holds is not a copy of this user's.
        claim_.reset();
        return;
    }
    claim_->process = static_cast<DWORD*>(
        ::MapViewOfFile(claim_->mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
    if (!existed) {
        if (claim_->process)
            *claim_->process = ::GetCurrentProcessId();
        return;
    }
    // The running copy's window, if it has one yet: with none (the copy is starting, or its
    // process id is not there yet), this one ends all the same, as the other copy is there.
    anotherRuns_ = true;
    // The new copy was started by the player, so Windows lets it give the foreground away.
    if (HWND window = claim_->process ? FrontWindowOf(*claim_->process) : nullptr) {
        if (::IsIconic(window))
            ::ShowWindow(window, SW_RESTORE);
        ::SetForegroundWindow(window);
    }
    claim_.reset();
}

SingleCopy::~SingleCopy() = default;

}  // namespace tavrik::ui
