#pragma once
// A headless session of the built-in bot in its own data folder, set up the way the
// executable sets up --headless --autoplay --seed SEED [--bot BOT] --data-dir DIR.

#include <filesystem>
#include <memory>
#include <string>

#include "app/session.h"

namespace testing_support {

// nullptr, with error, when the session cannot open. An empty bot is the executable's
// default bot.
std::unique_ptr<Session> openBotSession(const std::filesystem::path& dataDir, int seed, const std::string& bot,
                                        std::string& error);

}  // namespace testing_support
