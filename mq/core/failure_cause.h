// Why a login or a step of a POP3 session failed, as far as the mail client is told:
// the POP3 side turns it into an RFC 3206 response code.
#pragma once

enum class FailureCause {
  kNone,
  kAuth,     // the site refused the user name or password
  kInUse,    // another session holds the account
  kTemp,     // the site or proxy cannot be reached, or a step failed that may work later
  kPerm,     // no usable service definition for the domain
};
