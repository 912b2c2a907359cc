/*
 * Switches on headless play and the bot, then configures the application before opening the
 * session, so the data folder is set before anything loads.
 */
#include "tests/app/bot_session.h"

#include "app/options.h"

namespace testing_support {

std::unique_ptr<Session> openBotSession(const std::filesystem::path& dataDir, int seed, const std::string& bot,
                                        std::string& error) {
  Options options;
  options.headless = options.autoplay = true;
  options.bot = bot;
  options.seed = seed;
  options.dataDir = dataDir;
  configureApplication(options);
  return openSession(options, error);
}

}  // namespace testing_support
