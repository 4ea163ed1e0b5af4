// The Basic and NTLM authentication steps of the web client toward servers
// (401) and proxies (407).
#include "net/HttpCli.h"
#include "net/MimeUtils.h"
#include "net/NetException.h"

namespace sonvelt::net {
namespace {

// The last header that offers the scheme wins.
bool FindScheme(const TStrings* headers, const std::string& scheme, std::string* found = nullptr) {
  for (int i = headers->GetCount() - 1; i >= 0; --i)
    if (StartsTextCi(headers->GetStrings(i), scheme)) {
      if (found) *found = headers->GetStrings(i);
      return true;
    }
  return false;
}

}  // namespace

void THttpCli::SetKeepAliveFor(bool proxy) {
  if (RequestVer == "1.0" || ResponseVersion == "1.0" || ResponseVersion.empty())
    (proxy ? ProxyConnectionValue : ConnectionValue) = "Keep-alive";
}

// Sets the states before the first header is built, so that credentials go out without waiting for
// a 401 or 407. It reads CurrUser, CurrPass and the connect target, which StartRequest therefore
// settles first.
void THttpCli::ArmPreemptiveAuth() {
  if (!Proxy.empty() && ProxyAuth != httpAuthNone && !ProxyUsername.empty() && !ProxyPassword.empty()) {
    if (!SameConnection()) {
      if (ProxyAuth == httpAuthNtlm) {
        ProxyAuthNTLMState = 1;
        SetKeepAliveFor(true);
      } else {
        ProxyAuthBasicState = 1;
      }
    } else if (ProxyAuth == httpAuthBasic) {
      ProxyAuthNTLMState = 4;
      SetKeepAliveFor(true);
    }
  }
  if (ServerAuth != httpAuthNone && !CurrUser.empty() && !CurrPass.empty()) {
    if (ServerAuth == httpAuthNtlm) {
      AuthNTLMState = 1;
      SetKeepAliveFor(false);
    } else {
      AuthBasicState = 1;
    }
  }
}

std::string THttpCli::NTLMMessage1Text() { return NtlmMessage1("", ""); }

// Uses the challenge that NTLMStep stored for the same side, so it has meaning once that side's
// state is 3.
std::string THttpCli::NTLMMessage3Text(bool proxy) {
  std::string host;
  // Without a local host name the message is still built, with an empty one.
  try {
    host = LocalHostName();
  } catch (...) {
  }
  const TNTLM_Msg2_Info& info = proxy ? ProxyNTLMMsg2Info : NTLMMsg2Info;
  return proxy ? NtlmMessage3("", host, ProxyUsername, info.Challenge, ProxyPassword)
               : NtlmMessage3("", host, CurrUser, info.Challenge, CurrPass);
}

void THttpCli::AddAuthorizationLines(TStrings* lines) {
  // While the proxy handshake is at its first message the server's line is held back, since the
  // proxy has to be satisfied before the request gets any further.
  if (ProxyAuthNTLMState != 1) {
    if (AuthNTLMState == 1)
      lines->Add("Authorization: NTLM " + NTLMMessage1Text());
    else if (AuthNTLMState == 3)
      lines->Add("Authorization: NTLM " + NTLMMessage3Text(false));
    else if (AuthBasicState == 1)
      lines->Add("Authorization: Basic " + Base64EncodeText(CurrUser + ":" + CurrPass));
  }
  if (ProxyAuthNTLMState == 1)
    lines->Add("Proxy-Authorization: NTLM " + NTLMMessage1Text());
  else if (ProxyAuthNTLMState == 3)
    lines->Add("Proxy-Authorization: NTLM " + NTLMMessage3Text(true));
  else if (ProxyAuthBasicState == 1)
    lines->Add("Proxy-Authorization: Basic " + Base64EncodeText(ProxyUsername + ":" + ProxyPassword));
}

// Runs when the client turns ready, ahead of PrepareNTLMAuth. An answer (3) that was not refused
// becomes accepted (4). A refusal leaves 3 in place, which NTLMStep reads as wrong credentials. A
// refusal after 4 goes back to 0 and allows a new handshake. A 407 leaves the server's 3 alone,
// because the server has not judged it yet.
void THttpCli::UpdateNTLMStates() {
  if (AuthNTLMState == 3 && StatusCode != 401 && StatusCode != 407)
    AuthNTLMState = 4;
  else if (AuthNTLMState == 4 && StatusCode == 401)
    AuthNTLMState = 0;
  if (ProxyAuthNTLMState == 3 && StatusCode != 407)
    ProxyAuthNTLMState = 4;
  else if (ProxyAuthNTLMState == 4 && StatusCode == 407)
    ProxyAuthNTLMState = 0;
}

// The same scheme with a single round: 1 is sent, 2 is accepted. A 1 that meets a refusal stays 1,
// so that BasicStep ends the request instead of sending the same credentials again.
void THttpCli::UpdateBasicStates() {
  if (AuthBasicState == 1 && StatusCode != 401 && StatusCode != 407)
    AuthBasicState = 2;
  else if (AuthBasicState == 2 && StatusCode == 401)
    AuthBasicState = 0;
  if (ProxyAuthBasicState == 1 && StatusCode != 407)
    ProxyAuthBasicState = 2;
  else if (ProxyAuthBasicState == 2 && StatusCode == 407)
    ProxyAuthBasicState = 0;
}

std::string THttpCli::NTLMStatesText(const char* when) const {
  return std::string("PrepareNTLMAuth ") + when + ", FStatusCode = " + std::to_string(StatusCode) +
         " FProxyAuthNTLMState=" + std::to_string(ProxyAuthNTLMState) +
         " FAuthNTLMState=" + std::to_string(AuthNTLMState);
}

// The caller looks at the token: a handler of the traces may free the client.
bool THttpCli::PrepareNTLMAuth(bool& restart) {
  if (!TraceDump(NTLMStatesText("begin"))) return false;
  auto alive = AliveToken();
  // True means that NTLM took the case, even if its step ended the request; SetState then neither
  // tries Basic nor posts the end a second time.
  bool started = false;
  bool refused = Options.Contains(httpoNoNTLMAuth) && ((StatusCode == 401 && ServerAuth == httpAuthNtlm) ||
                                                       (StatusCode == 407 && ProxyAuth == httpAuthNtlm));
  if (refused) {
    // The configured scheme was asked for and is switched off: the answer stands.
  } else if (StatusCode == 401 && AuthBasicState == 0 && !CurrUser.empty() && !CurrPass.empty() &&
             FindScheme(AuthHeaders.get(), "NTLM")) {
    started = true;
    StartNTLMAuth();
    if (!*alive) return true;
    // A step that ended the request has put the state back to 0, so there is nothing to rewind
    // for.
    restart = AuthNTLMState == 1 || AuthNTLMState == 3;
  } else if (StatusCode == 407 && ProxyAuthBasicState == 0 && !ProxyUsername.empty() && !ProxyPassword.empty() &&
             FindScheme(AuthHeaders.get(), "NTLM")) {
    started = true;
    StartProxyNTLMAuth();
    if (!*alive) return true;
    restart = ProxyAuthNTLMState == 1 || ProxyAuthNTLMState == 3;
  }
  TraceDump(NTLMStatesText("end"));
  return started;
}

// SetState comes here when PrepareNTLMAuth started nothing, so NTLM goes first where both schemes
// are offered. The result tells whether a step was taken, and restart whether another round is
// queued.
bool THttpCli::PrepareBasicAuth(bool& restart) {
  if (Options.Contains(httpoNoBasicAuth) &&
      ((StatusCode == 401 && ServerAuth == httpAuthBasic) || (StatusCode == 407 && ProxyAuth == httpAuthBasic)))
    return false;
  if (StatusCode == 401 && AuthNTLMState == 0 && !CurrUser.empty() && !CurrPass.empty() &&
      FindScheme(AuthHeaders.get(), "Basic")) {
    auto alive = AliveToken();
    StartBasicAuth();
    if (*alive) restart = AuthBasicState == 1;
    return true;
  }
  if (StatusCode == 407 && ProxyAuthNTLMState == 0 && !ProxyUsername.empty() && !ProxyPassword.empty() &&
      FindScheme(AuthHeaders.get(), "Basic")) {
    auto alive = AliveToken();
    StartProxyBasicAuth();
    if (*alive) restart = ProxyAuthBasicState == 1;
    return true;
  }
  return false;
}

// One NTLM step toward the server or the proxy, by its state.
void THttpCli::NTLMStep(uint8_t& state, uint8_t& basicState, TNTLM_Msg2_Info& challenge, bool proxy) {
  switch (state) {
    case 0:
      if (!Trace(proxy ? "Starting Proxy NTLM authentication" : "Starting NTLM authentication")) return;
      // Set before the queued Login, whose AddAuthorizationLines picks the message by this state.
      state = 1;
      basicState = 0;
      SetKeepAliveFor(proxy);
      QueueRestart();
      break;
    case 1: {
      std::string header;
      if (!FindScheme(AuthHeaders.get(), "NTLM", &header)) return;
      // Skips "NTLM " with its blank; the minimum keeps substr in range for a bare "NTLM", which
      // has four characters and yields an empty text.
      challenge = NtlmParseMessage2(Trim(header.substr(std::min<size_t>(5, header.size()), 1000)));
      if (!challenge.Msg2Ok) {
        // Never answered: a response computed on a challenge that is not the
        // server's tells nothing, and one to a known challenge is exactly
        // what precomputed password tables need.
        AuthHeaders->Clear();
        state = 0;
        // PostRequestDone copies the error into its message, so it has to be set before that call.
        RequestDoneError = httperrAuthChallenge;
        StatusText = proxy ? "Malformed NTLM challenge from the proxy" : "Malformed NTLM challenge from the server";
        PostRequestDone();
        return;
      }
      state = 3;
      QueueRestart();
      break;
    }
    case 3:  // the answer was refused
      AuthHeaders->Clear();
      // With 0 the caller sees no restart, and the request ends with the 401 or 407 it got.
      state = 0;
      PostRequestDone();
      break;
    // An accepted state 4 does not get here on a refusal, since UpdateNTLMStates has just turned
    // it into 0.
    default:
      throw EHttpException(proxy ? "Unexpected ProxyAuthNTLMState" : "Unexpected AuthNTLMState", 6);
  }
}

// Needs one round: 0 queues the request with the credentials, 1 finds them refused. Clearing
// ntlmState keeps the same side from sending an NTLM line instead.
void THttpCli::BasicStep(uint8_t& state, uint8_t& ntlmState, bool proxy) {
  switch (state) {
    case 0:
      if (!Trace(proxy ? "Starting Proxy Basic authentication" : "Starting Basic authentication")) return;
      state = 1;
      ntlmState = 0;
      QueueRestart();
      break;
    case 1:  // the credentials were refused
      AuthHeaders->Clear();
      state = 0;
      PostRequestDone();
      break;
    default:
      throw EHttpException(proxy ? "Unexpected ProxyAuthBasicState" : "Unexpected AuthBasicState", 6);
  }
}

void THttpCli::StartNTLMAuth() { NTLMStep(AuthNTLMState, AuthBasicState, NTLMMsg2Info, false); }
void THttpCli::StartProxyNTLMAuth() { NTLMStep(ProxyAuthNTLMState, ProxyAuthBasicState, ProxyNTLMMsg2Info, true); }
void THttpCli::StartBasicAuth() { BasicStep(AuthBasicState, AuthNTLMState, false); }
void THttpCli::StartProxyBasicAuth() { BasicStep(ProxyAuthBasicState, ProxyAuthNTLMState, true); }

}  // namespace sonvelt::net
