// KeptAttributes: what a new copy of a file takes over from the old one
// besides its bytes, owner and mode: its POSIX ACL and its extended
// attributes, copied from one open file to another.
//
// Only the attributes that belong to the file as its owner and the system
// see it are copied: user.*, security.* and trusted.* (where this user may
// read them at all), the access ACL (system.posix_acl_access) and an NFSv4
// ACL (system.nfs4_acl). A value the new copy already holds (a security
// label the system gave it on creation) is left as it is; the kernel's
// integrity measurements of the old bytes (security.ima, security.evm) are
// not copied. Any other that
// cannot be read or set fails the copy, so a save never drops them unseen;
// a file system without extended attributes, for an old file that has
// none, is nothing to copy.
//
// POSIX systems only: on Windows the replace keeps the old file's security
// and attributes itself (ReplaceFileW).
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

// Copies the attributes above from the open file from to the open file to
// (descriptors; either may be opened for its path only, O_PATH). When the
// copy could not be given the old file's group (groupKept false), the ACL's
// entry for the owning group gets no more than everyone else has, as the
// mode's group bits do (KeptPermissions): the entry would now speak for
// another group. Both descriptors stay the caller's.
std::error_code CopyKeptAttributes(int from, int to, bool groupKept);

// The bytes of an access ACL as the system stores them (a version, then
// entries of tag, permissions and id, little-endian), with the owning
// group's entry cut down to what everyone else may do. False, and acl as it
// was, for bytes that are no ACL of that form.
bool LimitOwningGroupEntry(std::string& acl);
