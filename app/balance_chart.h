#pragma once
// The balance report as a picture: per level, the win rate, the mean duration and the mean
// score as bars (duration and score with their standard deviation as whiskers), so the
// difficulty curve reads at a glance.

#include <filesystem>
#include <string>
#include <vector>

#include "app/balance.h"

// Returns an empty string on success, else the reason.
std::string writeBalanceChart(const std::vector<LevelBalance>& levels, const std::filesystem::path& file);
