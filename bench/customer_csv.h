// The customers of the benchmarks that import: a CSV of deterministic
// customers with the header row of an export.
#pragma once

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// count customers whose codes are C followed by n x 37 + code_offset (n
// from 0 to count - 1) in random order, every one different; the other
// fields drawn from seed.
inline std::string MakeCustomerCsv(int count, unsigned code_offset = 0,
                                   unsigned seed = 4711) {
  static const char* const kLast[] = {
      "Barlow",  "Calloway", "Dabney",  "Ellery",   "Fenwick",  "Garrity",
      "Hadley",  "Ingram",   "Jessup",  "Kinsella", "Lambert",  "Maddox",
      "Norwood", "Oakes",    "Prewitt", "Quimby",   "Rowntree", "Smithers"};
  static const char* const kFirst[] = {"Alice", "Bernard", "Carla", "Dorian",
                                       "Edith", "Felix",   "Greta", "Homer"};
  static const char* const kTowns[] = {"Maple Falls, OR", "Cedar Hollow, WI",
                                       "Port Alder, WA", "Silver Lake, MN"};
  std::mt19937 random(seed);
  std::vector<unsigned> codes(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    codes[static_cast<size_t>(i)] =
        static_cast<unsigned>(i) * 37u + code_offset;
  }
  std::shuffle(codes.begin(), codes.end(), random);
  std::string csv =
      "CustCode,Date,LastName,FirstName,Company,Street,CityState,Zip,"
      "BusPhone,HomePhone,Comments,Attn\r\n";
  for (int i = 0; i < count; ++i) {
    char row[256];
    std::snprintf(row, sizeof row,
                  "C%08u,01/%02u/1990,%s,%s,\"%s, Inc.\",%u Elm St.,\"%s\","
                  "%05u,(503) 555-%04u,,Customer %d,N\r\n",
                  codes[static_cast<size_t>(i)],
                  static_cast<unsigned>(random() % 28 + 1),
                  kLast[random() % std::size(kLast)],
                  kFirst[random() % std::size(kFirst)],
                  kLast[random() % std::size(kLast)],
                  static_cast<unsigned>(random() % 9000 + 1),
                  kTowns[random() % std::size(kTowns)],
                  static_cast<unsigned>(random() % 100000),
                  static_cast<unsigned>(random() % 10000), i);
    csv += row;
  }
  return csv;
}
