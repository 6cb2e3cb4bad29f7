/*
 * Walks a cursor, position_, along the fixed thread order. Begin puts it at the start, each
 * accepted answer moves it one step on, and an empty cursor means that no chain runs. AskFrom is
 * where the requests are sent; its false covers both a thread now awaited and a post that failed,
 * so callers tell the two apart through IsRunning.
 */
#include "app/CWKroSettingsChain.h"

#include <string>
#include <utility>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/ReportError.h"

CWKroSettingsChain::CWKroSettingsChain(const std::array<CWUIThread*, kNumAppThreads>& threads,
                                       CJAppSettings& store, std::function<Clock::time_point()> now)
    : threads_(threads), store_(store), now_(std::move(now)) {}

bool CWKroSettingsChain::Begin(Kind kind) {
  kind_ = kind;
  return AskFrom(0);
}

bool CWKroSettingsChain::OnAnswer(Kind kind, std::uintptr_t thread) {
  if (!position_ || kind != kind_) return false;
  const CWUIThread* awaited = threads_[Index(kSettingsChainOrder[*position_])];
  // The pointer is only compared as an address, never followed.
  if (reinterpret_cast<std::uintptr_t>(awaited) != thread) return false;
  return AskFrom(*position_ + 1);
}

void CWKroSettingsChain::CheckAnswerTime() {
  if (!position_ || now_() - askedAt_ < kAnswerTimeLimit) return;
  const std::string_view name = kAppThreadTable[Index(kSettingsChainOrder[*position_])].displayName;
  // Cleared before the report, so the chain already counts as ended while ReportError runs.
  position_.reset();
  const std::string format = kSettingsChainSilentMessage;
  const std::size_t at = format.find("%s");
  ReportError(CJError(format.substr(0, at) + std::string(name) + format.substr(at + 2),
                      "CWKroSettingsChain::CheckAnswerTime"));
}

bool CWKroSettingsChain::AskFrom(std::size_t position) {
  for (; position < kSettingsChainOrder.size(); ++position) {
    CWUIThread* thread = threads_[Index(kSettingsChainOrder[position])];
    if (thread == nullptr) continue;
    // Set before the message goes out, so that the answer meets a chain already waiting for this
    // thread.
    position_ = position;
    askedAt_ = now_();
    try {
      thread->PutMessage(kind_ == Kind::Save ? MSG_SAVE_SETTINGS : MSG_RECALL_SETTINGS, store_);
    } catch (const CJError& error) {
      // A thread that cannot take the message will not answer: the chain ends here.
      position_.reset();
      ReportErrorWith(error, "CWKroSettingsChain::AskFrom");
      return false;
    }
    return false;
  }
  position_.reset();
  return true;
}
