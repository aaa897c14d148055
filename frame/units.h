// Units the gauges convert between.
#pragma once

// Fuel: a US gallon weighs about 3.04 kg.
constexpr double kKilogramsPerUsGallon = 3.04;
