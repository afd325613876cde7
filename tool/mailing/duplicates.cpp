/*
 * Finds customers that may have been entered twice and renders them in numbered groups as text or
 * CSV. Each customer added leaves a compact profile and some hashed keys; grouping sorts the keys,
 * joins customers that match in a union-find and takes the joined sets out reason by reason.
 * Within this work a customer is its index in the profiles, and the record numbers of the groups
 * lead back to the full records, which are read a second time for ranking. Add every customer
 * before taking the groups, and take them once, because doing so uses up key lists.
 */
#include "tool/mailing/duplicates.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "customer/state/customer_store.h"
#include "platform/cp437.h"
#include "tool/contacts/csv.h"
#include "tool/contacts/customer_identity.h"

// The last case leaves the switch for the final return, so a value outside the enumerators still
// yields a text and never a null pointer.
const char* DuplicateReasonText(DuplicateReason reason) {
  switch (reason) {
    case DuplicateReason::kSamePhone:
      return "same phone";
    case DuplicateReason::kSimilarName:
      return "similar name";
    case DuplicateReason::kSameAddress:
      return "same address";
    case DuplicateReason::kSameNameAndZip:
      break;
  }
  return "same name and zip";
}

// True for one letter inserted, removed or changed, or two neighbours swapped; equal texts give
// false. The common prefix is skipped, then the rests are compared: MEIER and MEYER part at 2 and
// both go on with ER, while BRAIN and BRIAN part at 2 with AI against IA and share the N.
bool OneEditApart(std::string_view a, std::string_view b) {
  // With the shorter text in a, a removal from one side is an insertion in the other, so one test
  // covers both.
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  size_t start = 0;
  while (start < a.size() && a[start] == b[start]) ++start;
  // Here a is used up and no longer than b, so reaching b's end means equal texts. Past this line
  // start lies inside b, which keeps the substr calls below in range.
  if (start == b.size()) return false;  // equal
  if (a.size() < b.size()) {
    // One letter inserted at start.
    return a.substr(start) == b.substr(start + 1);
  }
  // Changed at start, or start and the next one swapped.
  if (a.substr(start + 1) == b.substr(start + 1)) return true;
  // The length test comes first: a difference in the last letter has no next one to swap with.
  return start + 1 < a.size() && a[start] == b[start + 1] &&
         a[start + 1] == b[start] && a.substr(start + 2) == b.substr(start + 2);
}

namespace {

// The Soundex digit of an upper case letter: '0' for the vowels (and Y),
// which part equal digits; 0 for H and W, which do not.
char SoundexDigit(char letter) {
  static constexpr std::array<char, 26> kDigits = {
      '0', '1', '2', '3', '0', '1', '2', 0,   '0', '2', '2', '4', '5',
      '5', '0', '1', '2', '6', '2', '3', '0', '1', 0,   '2', '0', '2'};
  // The letter must be A to Z, since the table has 26 entries and the index is not checked;
  // SoundexCode filters with IsUpperLetter first.
  return kDigits[static_cast<size_t>(letter - 'A')];
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

// Four characters, the first letter and up to three digits filled up with '0', or empty when the
// text has no letter A to Z. SMITH gives S, 5, 3 and so S530; SCHMIDT gives S530 too, as C repeats
// the digit of S and T that of D.
std::string SoundexCode(std::string_view folded) {
  std::string code;
  char last_digit = 0;
  for (const char c : folded) {
    if (!IsUpperLetter(c)) continue;
    const char digit = SoundexDigit(c);
    if (code.empty()) {
      code.push_back(c);
      // The first letter's digit is remembered though not written, so a second letter of the same
      // digit right after it adds nothing.
      last_digit = digit;
      continue;
    }
    if (digit == 0) continue;  // H, W: the digits around them merge
    if (digit != '0' && digit != last_digit) code.push_back(digit);
    // A vowel is stored here as '0' without being written, so the same digit after it counts
    // again.
    last_digit = digit;
    if (code.size() == 4) break;
  }
  if (!code.empty()) code.resize(4, '0');
  return code;
}

// Keeps the digits alone, so that punctuation and blanks make no difference: 555-0100 becomes
// 5550100. Fewer than seven digits give an empty text, which Add takes as no phone, so short
// extensions link nobody.
std::string PhoneDigits(std::string_view phone) {
  std::string digits;
  for (const char c : phone) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  constexpr size_t kFewestDigits = 7;
  return digits.size() >= kFewestDigits ? digits : std::string();
}

namespace {

// 64 bits of a text after a salt (one per kind of key), never 0 (0 is the
// empty key).
uint64_t HashText(std::string_view text, uint64_t salt, uint64_t more = 0) {
  uint64_t h = 0xcbf29ce484222325ULL ^ (salt * 0x9e3779b97f4a7c15ULL);
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  // The extra value, such as the hash of a zip, is mixed in after the text, so one street in two
  // zips gets two keys. Unsigned arithmetic wraps around, which the mixing relies on.
  h ^= more + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h == 0 ? 1 : h;
}

// Salts keep equal texts of different kinds apart. LinkSoundexNames needs this most: its zip keys
// and street keys share one list.
enum Salt : uint64_t {
  kZipSalt = 1,
  kStreetSalt,
  kFirstSalt,
  kNameZipSalt,
  kPhoneSalt,
  kAddressSalt,
  kSoundexZipSalt,
  kSoundexStreetSalt,
  kVariantSalt,
};

// What the similar names need of a customer.
struct Profile {
  uint64_t zip = 0;     // of the folded zip; 0 when empty
  uint64_t street = 0;  // of the folded street; 0 when empty
  uint64_t first = 0;   // of the folded first name (an initial: the letter)
  int32_t record_number = 0;
  char first_letter = 0;
  bool initial = false;  // the first name is one letter (a dot after it)
  uint8_t last_length = 0;
  std::array<char, kLastNameLen> last{};  // folded

  std::string_view Last() const { return {last.data(), last_length}; }
};

// Ordered by key and then index, so sorting brings equal keys together. These 64-bit keys stand
// for the text itself: equal keys are taken as equal texts without another look.
struct Keyed {
  uint64_t key;
  uint32_t index;
  bool operator<(const Keyed& o) const {
    return std::tie(key, index) < std::tie(o.key, o.index);
  }
};

// A key of 32 bits: buckets that are checked again member by member.
struct Keyed32 {
  uint32_t key;
  uint32_t index;
  bool operator<(const Keyed32& o) const {
    return std::tie(key, index) < std::tie(o.key, o.index);
  }
};

// Union-find over the customers, remembering which it touched.
class Links {
 public:
  // Each customer starts as its own root, alone in its set.
  explicit Links(size_t count) : parent_(count) {
    std::iota(parent_.begin(), parent_.end(), 0U);
  }

  uint32_t Root(uint32_t i) {
    while (parent_[i] != i) {
      // Pointing each visited entry at its grandparent shortens the path for later lookups without
      // changing the set.
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }

  void Join(uint32_t a, uint32_t b) {
    const uint32_t ra = Root(a);
    const uint32_t rb = Root(b);
    if (ra == rb) return;
    // Only joins that change something are noted. A customer still alone is its own root, so its
    // first join notes it; thus touched_ covers every member of every linked set, roots included.
    touched_.push_back(a);
    touched_.push_back(b);
    // The smaller index becomes the root, so a set's root is its first customer whatever the order
    // of the joins.
    parent_[std::max(ra, rb)] = std::min(ra, rb);
  }

  // The linked sets of two or more, each in the order of the customers;
  // every link undone.
  std::vector<std::vector<uint32_t>> TakeSets() {
    std::vector<std::pair<uint32_t, uint32_t>> by_root;
    by_root.reserve(touched_.size());
    for (const uint32_t i : touched_) by_root.emplace_back(Root(i), i);
    std::sort(by_root.begin(), by_root.end());
    // A customer is noted once for each join it took part in, so repeats must go before the sets
    // are counted.
    by_root.erase(std::unique(by_root.begin(), by_root.end()), by_root.end());
    std::vector<std::vector<uint32_t>> sets;
    for (size_t i = 0; i < by_root.size();) {
      size_t end = i;
      std::vector<uint32_t> set;
      while (end < by_root.size() && by_root[end].first == by_root[i].first) {
        set.push_back(by_root[end++].second);
      }
      if (set.size() >= 2) sets.push_back(std::move(set));
      i = end;
    }
    // Restoring the touched entries is enough, as no other entry ever left its own root. It must
    // follow the Root calls above, which read these links.
    for (const uint32_t i : touched_) parent_[i] = i;
    touched_.clear();
    touched_.shrink_to_fit();
    return sets;
  }

 private:
  std::vector<uint32_t> parent_;
  std::vector<uint32_t> touched_;
};

// Links the customers of each run of equal keys; the keys are freed.
void LinkEqualKeys(std::vector<Keyed>& keys, Links& links) {
  std::sort(keys.begin(), keys.end());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].key == keys[i - 1].key) {
      // Joining neighbours is enough to link a whole run through the chain.
      links.Join(keys[i - 1].index, keys[i].index);
    }
  }
  // Swapping with an empty vector gives the memory back, which clear() would not; the list is
  // empty afterwards.
  std::vector<Keyed>().swap(keys);
}

// The runs of equal keys of sorted keyed entries, handed to each as the
// customers of the run (one may come twice, which links nothing).
template <typename Entry, typename Visit>
void ForEachBucket(const std::vector<Entry>& sorted, Visit visit) {
  std::vector<uint32_t> members;
  for (size_t i = 0; i < sorted.size();) {
    size_t end = i;
    members.clear();
    while (end < sorted.size() && sorted[end].key == sorted[i].key) {
      members.push_back(sorted[end++].index);
    }
    if (members.size() >= 2) visit(sorted[i].key, members);
    i = end;
  }
}

}  // namespace

// The three key lists are filled by Add and emptied by Groups; the similar names build their own
// keys from the profiles when needed.
struct DuplicateFinder::State {
  DuplicateOptions options;
  std::vector<Profile> profiles;
  std::vector<Keyed> name_zip;
  std::vector<Keyed> phones;
  std::vector<Keyed> addresses;

  // Links those of members (each with a first name: an empty one agrees
  // with none, and the callers leave those out) whose first names agree:
  // equal, or one the initial of the other.
  void LinkFirstNames(std::vector<uint32_t>& members, Links& links) const {
    std::sort(members.begin(), members.end(), [this](uint32_t a, uint32_t b) {
      return profiles[a].first < profiles[b].first;
    });
    std::vector<uint32_t> initials;  // one customer of each initial
    for (size_t i = 0; i < members.size(); ++i) {
      const Profile& p = profiles[members[i]];
      if (i > 0 && profiles[members[i - 1]].first == p.first) {
        links.Join(members[i - 1], members[i]);
      } else if (p.initial) {
        initials.push_back(members[i]);
      }
    }
    if (initials.empty()) return;
    for (size_t i = 0; i < members.size(); ++i) {
      const Profile& p = profiles[members[i]];
      // One customer for each full first name is enough here, because the loop above has joined
      // the others of that name to it.
      if (p.initial || (i > 0 && profiles[members[i - 1]].first == p.first)) {
        continue;
      }
      for (const uint32_t initial : initials) {
        if (profiles[initial].first_letter == p.first_letter) {
          links.Join(initial, members[i]);
        }
      }
    }
  }

  // The similar names: each last name and each of it with one letter taken
  // out as a key of 32 bits; in a bucket, customers of one zip or one
  // street whose last names are one edit apart have their first names
  // compared.
  void LinkNearLastNames(Links& links) const {
    // Each text once for each customer; counted first, so that the keys
    // take no more room than they need.
    std::string variant;
    const auto each_variant = [&](const auto& add) {
      for (uint32_t i = 0; i < profiles.size(); ++i) {
        const Profile& p = profiles[i];
        // A customer with no place, no first name or no last name could not be linked below, so it
        // gets no keys.
        if ((p.zip == 0 && p.street == 0) || p.first == 0 ||
            p.last_length == 0) {
          continue;
        }
        const std::string_view last = p.Last();
        // The cut at last.size() takes nothing out and gives the whole name, needed to meet a name
        // one letter longer. ANNA gives NNA, ANA, ANN and ANNA; the second N is passed over.
        for (size_t cut = 0; cut <= last.size(); ++cut) {
          if (cut > 0 && cut < last.size() && last[cut] == last[cut - 1]) {
            continue;  // the same text as the cut before
          }
          add(i, last, cut);
        }
      }
    };
    size_t count = 0;
    each_variant([&count](uint32_t, std::string_view, size_t) { ++count; });
    std::vector<Keyed32> variants;
    variants.reserve(count);
    each_variant([&](uint32_t i, std::string_view last, size_t cut) {
      variant.assign(last.substr(0, cut));
      if (cut < last.size()) variant.append(last.substr(cut + 1));
      variants.push_back(
          {static_cast<uint32_t>(HashText(variant, kVariantSalt) >> 32), i});
    });
    std::sort(variants.begin(), variants.end());
    std::vector<uint32_t> at_place;
    ForEachBucket(variants, [&](uint32_t, std::vector<uint32_t>& members) {
      // Zip and street are tried separately, so agreeing in either one is enough.
      for (uint64_t Profile::*place : {&Profile::zip, &Profile::street}) {
        at_place.clear();
        for (const uint32_t i : members) {
          if (profiles[i].*place != 0) at_place.push_back(i);
        }
        LinkNearAtPlaces(at_place, place, links);
      }
    });
  }

  // Of members (of a place each), those of one place whose last names are
  // one edit apart, by their first names.
  void LinkNearAtPlaces(std::vector<uint32_t>& members,
                        uint64_t Profile::*place, Links& links) const {
    // Sorting by place and then last name makes runs that can be compared as wholes, each pair of
    // names once however many customers bear them.
    std::sort(members.begin(), members.end(), [&](uint32_t a, uint32_t b) {
      return std::make_tuple(profiles[a].*place, profiles[a].Last()) <
             std::make_tuple(profiles[b].*place, profiles[b].Last());
    });
    // Runs of one place and one last name: [starts[k], starts[k + 1]).
    std::vector<size_t> starts;
    for (size_t i = 0; i < members.size(); ++i) {
      if (i == 0 ||
          profiles[members[i]].*place != profiles[members[i - 1]].*place ||
          profiles[members[i]].Last() != profiles[members[i - 1]].Last()) {
        starts.push_back(i);
      }
    }
    // The end mark closes the last run; with no members it is the only entry and the loops below
    // do nothing.
    starts.push_back(members.size());
    std::vector<uint32_t> pair;
    for (size_t a = 0; a + 1 < starts.size(); ++a) {
      const Profile& pa = profiles[members[starts[a]]];
      for (size_t b = a + 1; b + 1 < starts.size(); ++b) {
        const Profile& pb = profiles[members[starts[b]]];
        // Places are sorted, so the first run of another place ends the search for this one.
        if (pb.*place != pa.*place) break;
        // Runs differ in name here; customers with equal last names are left to LinkSoundexNames.
        if (!OneEditApart(pa.Last(), pb.Last())) continue;
        const auto run = [&](size_t k) {
          pair.insert(pair.end(),
                      members.begin() + static_cast<ptrdiff_t>(starts[k]),
                      members.begin() + static_cast<ptrdiff_t>(starts[k + 1]));
        };
        pair.clear();
        run(a);
        run(b);
        LinkFirstNames(pair, links);
      }
    }
  }

  // Customers of one Soundex code (the equal last names among them) and
  // one place.
  void LinkSoundexNames(Links& links) const {
    std::vector<Keyed> keys;
    keys.reserve(static_cast<size_t>(std::count_if(
                     profiles.begin(), profiles.end(),
                     [](const Profile& p) { return p.first != 0; })) *
                 2);
    // Up to two keys for each customer, one with the zip and one with the street, so either shared
    // place brings two customers into a bucket.
    for (uint32_t i = 0; i < profiles.size(); ++i) {
      const Profile& p = profiles[i];
      if (p.first == 0) continue;
      const std::string code = SoundexCode(p.Last());
      // A last name without a letter A to Z has no code and stands for itself, so such names still
      // match when equal.
      const std::string_view key = code.empty() ? p.Last() : code;
      if (key.empty()) continue;
      if (p.zip != 0) {
        keys.push_back({HashText(key, kSoundexZipSalt, p.zip), i});
      }
      if (p.street != 0) {
        keys.push_back({HashText(key, kSoundexStreetSalt, p.street), i});
      }
    }
    std::sort(keys.begin(), keys.end());
    ForEachBucket(keys, [&](uint64_t, std::vector<uint32_t>& members) {
      LinkFirstNames(members, links);
    });
  }
};

DuplicateFinder::DuplicateFinder(DuplicateOptions options)
    : state_(std::make_unique<State>()) {
  state_->options = options;
}

// Defined after State, so that its full type is known where state_ is destroyed.
DuplicateFinder::~DuplicateFinder() = default;

// Only saves reallocations: more customers may be added, and phones can outgrow its share, as one
// customer may give two numbers.
void DuplicateFinder::Reserve(size_t customers) {
  State& s = *state_;
  s.profiles.reserve(customers);
  s.name_zip.reserve(customers);
  s.phones.reserve(customers);
  if (s.options.households) s.addresses.reserve(customers);
}

// Turns one customer into a profile and its keys; the record itself is not kept. An empty zip,
// street or first name is hash 0 and takes part in no match on that field.
void DuplicateFinder::Add(const CustomerRecord& customer,
                          int32_t record_number) {
  State& s = *state_;
  const auto index = static_cast<uint32_t>(s.profiles.size());
  const std::string name_key = MakeNameKey(customer);
  // The name key is cut at kLastNameLen, the last name before it and the first name after. The cut
  // needs a key at least that long, as substr throws beyond the end.
  const std::string last = FoldForMatching(name_key.substr(0, kLastNameLen));
  std::string first = FoldForMatching(name_key.substr(kLastNameLen));
  const std::string zip = FoldForMatching(customer.Zip);
  const std::string street = FoldForMatching(customer.Street);

  Profile p;
  p.record_number = record_number;
  p.zip = zip.empty() ? 0 : HashText(zip, kZipSalt);
  p.street = street.empty() ? 0 : HashText(street, kStreetSalt);
  // "J." becomes "J" before hashing, so both spellings count as one initial, also in the name and
  // zip key below.
  if (first.size() == 2 && first[1] == '.') first.resize(1);
  if (!first.empty()) {
    p.first = HashText(first, kFirstSalt);
    p.first_letter = first[0];
    p.initial = first.size() == 1;
  }
  // The length is held to the array's size, so a longer folded name is cut and not written past
  // the end.
  p.last_length = static_cast<uint8_t>(std::min(last.size(), p.last.size()));
  std::copy_n(last.begin(), p.last_length, p.last.begin());
  s.profiles.push_back(p);

  if ((!last.empty() || !first.empty()) && p.zip != 0) {
    s.name_zip.push_back(
        {HashText(last + '\n' + first, kNameZipSalt, p.zip), index});
  }
  const std::string bus = PhoneDigits(customer.BusPhone);
  const std::string home = PhoneDigits(customer.HomePhone);
  if (!bus.empty()) s.phones.push_back({HashText(bus, kPhoneSalt), index});
  // Both phones use one salt, so a home number matches another customer's business number. A
  // customer with the same number twice gives one key.
  if (!home.empty() && home != bus) {
    s.phones.push_back({HashText(home, kPhoneSalt), index});
  }
  if (s.options.households && p.zip != 0 && p.street != 0) {
    s.addresses.push_back({HashText(street, kAddressSalt, p.zip), index});
  }
}

// Takes the reasons in a fixed order, draining the links after each so that none leaks into the
// next. The first three key lists used up here are not rebuilt, hence one call after the last Add.
std::vector<DuplicateGroup> DuplicateFinder::Groups() {
  State& s = *state_;
  Links links(s.profiles.size());
  std::vector<DuplicateGroup> groups;
  // The sets given so far, and for each customer in one the sets it is in.
  std::vector<std::vector<uint32_t>> given;
  std::unordered_multimap<uint32_t, size_t> sets_of;
  const auto take = [&](DuplicateReason reason) {
    for (std::vector<uint32_t>& set : links.TakeSets()) {
      // An earlier set that holds all of this one must hold its first customer, so only that
      // customer's sets are searched. After {1, 4} was given for name and zip, {1, 4} for a phone
      // is dropped, but {1, 4, 9} is kept.
      const auto [from, to] = sets_of.equal_range(set.front());
      const bool repeated = std::any_of(from, to, [&](const auto& entry) {
        const std::vector<uint32_t>& earlier = given[entry.second];
        return std::all_of(set.begin(), set.end(), [&](uint32_t i) {
          return std::binary_search(earlier.begin(), earlier.end(), i);
        });
      });
      if (repeated) continue;
      DuplicateGroup group;
      group.reason = reason;
      for (const uint32_t i : set) {
        group.record_numbers.push_back(s.profiles[i].record_number);
        // given.size() is the place this set is about to take, so the entries must be made before
        // the push_back below.
        sets_of.emplace(i, given.size());
      }
      given.push_back(std::move(set));
      groups.push_back(std::move(group));
    }
  };
  LinkEqualKeys(s.name_zip, links);
  take(DuplicateReason::kSameNameAndZip);
  LinkEqualKeys(s.phones, links);
  take(DuplicateReason::kSamePhone);
  s.LinkSoundexNames(links);
  // Both passes for similar names feed the same links, so a set may chain a Soundex match with a
  // one-letter match.
  s.LinkNearLastNames(links);
  take(DuplicateReason::kSimilarName);
  LinkEqualKeys(s.addresses, links);
  take(DuplicateReason::kSameAddress);
  return groups;
}

// Reads the members back and puts groups and members in the order shown. A record that cannot be
// read is left out, and a group left with fewer than two goes with it.
std::vector<FoundGroup> RankGroups(
    const std::vector<DuplicateGroup>& groups,
    const std::function<bool(int32_t, CustomerRecord&)>& read) {
  struct Member {
    std::string name_key;
    CustomerRecord customer;
  };
  struct Ranked {
    DuplicateReason reason;
    std::vector<Member> members;
  };
  std::vector<Ranked> ranked;
  for (const DuplicateGroup& group : groups) {
    Ranked r{group.reason, {}};
    for (const int32_t number : group.record_numbers) {
      Member m;
      if (!read(number, m.customer)) continue;
      m.name_key = MakeNameKey(m.customer);
      r.members.push_back(std::move(m));
    }
    if (r.members.size() < 2) continue;
    std::sort(r.members.begin(), r.members.end(),
              [](const Member& a, const Member& b) {
                return std::tie(a.name_key, a.customer.CustCode) <
                       std::tie(b.name_key, b.customer.CustCode);
              });
    ranked.push_back(std::move(r));
  }
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    const Member& fa = a.members.front();
    const Member& fb = b.members.front();
    // The sizes are crossed over, b's on the left, to put larger groups first within a reason: for
    // 5 and 2 members, 2 < 5 puts the five first. std::cref has the names compared by reference,
    // without copying them for each comparison.
    return std::make_tuple(a.reason, b.members.size(), std::cref(fa.name_key),
                           std::cref(fa.customer.CustCode)) <
           std::make_tuple(b.reason, a.members.size(), std::cref(fb.name_key),
                           std::cref(fb.customer.CustCode));
  });
  std::vector<FoundGroup> found;
  found.reserve(ranked.size());
  for (Ranked& r : ranked) {
    FoundGroup g;
    g.reason = r.reason;
    for (Member& m : r.members) g.customers.push_back(std::move(m.customer));
    found.push_back(std::move(g));
  }
  return found;
}

// Two passes over the open data base: a walk that feeds the finder, then single reads by record
// number, so it must stay open until this returns. When the walk fails, groups is left empty.
bool FindDuplicates(ReadOnlyDataBase& base, const DuplicateOptions& options,
                    std::vector<FoundGroup>& groups, std::string& error) {
  groups.clear();
  DuplicateFinder finder(options);
  // A negative count would turn into a huge size_t in the cast, so it is raised to 0 first.
  finder.Reserve(static_cast<size_t>(std::max(0, Customers().Count())));
  WalkCounts counts;
  if (!WalkCustomers(
          base, Order::kCode, OrderRange{},
          [&finder](const CustomerRecord& c, int32_t number) {
            finder.Add(c, number);
          },
          counts, error)) {
    return false;
  }
  groups = RankGroups(finder.Groups(), [](int32_t number, CustomerRecord& c) {
    return Customers().Read(number, c);
  });
  return true;
}

namespace {

// The five texts a customer is shown with, in code page 437.
std::array<std::string, 5> ShownTexts(const CustomerRecord& c) {
  std::string name = c.LastName;
  if (!c.FirstName.empty()) name += ", " + c.FirstName;
  return {c.CustCode, name, c.Street, c.CityState, c.Zip};
}

}  // namespace

std::string DuplicatesText(const std::vector<FoundGroup>& groups) {
  // Widths are taken over all groups before anything is written, so the columns line up through
  // the whole list.
  std::array<size_t, 5> widths{};
  for (const FoundGroup& g : groups) {
    for (const CustomerRecord& c : g.customers) {
      const auto texts = ShownTexts(c);
      for (size_t i = 0; i < texts.size(); ++i) {
        widths[i] = std::max(widths[i], texts[i].size());
      }
    }
  }
  std::string text;
  for (size_t n = 0; n < groups.size(); ++n) {
    if (n > 0) text += "\n";
    text += std::to_string(n + 1) + ". " +
            DuplicateReasonText(groups[n].reason) + ": " +
            std::to_string(groups[n].customers.size()) + " customers\n";
    for (const CustomerRecord& c : groups[n].customers) {
      std::string line = " ";
      const auto texts = ShownTexts(c);
      for (size_t i = 0; i < texts.size(); ++i) {
        line += " " + texts[i];
        // Padding counts code page 437 bytes, one for each character; in UTF-8 an umlaut would
        // count as two and shift the columns. That is why the line is converted only when
        // finished. The subtraction cannot go below 0, as widths holds the maximum.
        if (i + 1 < texts.size()) line.append(widths[i] - texts[i].size(), ' ');
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += platform::Cp437ToUtf8(line) + "\n";
    }
  }
  return text;
}

// One row for each customer of each group, so a customer in two groups has two rows. The group
// number and reason are repeated on every row, and the numbers agree with DuplicatesText for the
// same groups.
std::string DuplicatesCsv(const std::vector<FoundGroup>& groups) {
  std::string csv =
      "Group,Reason,CustCode,LastName,FirstName,Street,CityState,Zip\r\n";
  for (size_t n = 0; n < groups.size(); ++n) {
    for (const CustomerRecord& c : groups[n].customers) {
      csv += std::to_string(n + 1);
      csv += ',';
      AppendCsvField(csv, DuplicateReasonText(groups[n].reason));
      for (const std::string* field : {&c.CustCode, &c.LastName, &c.FirstName,
                                       &c.Street, &c.CityState, &c.Zip}) {
        csv += ',';
        AppendCsvField(csv, platform::Cp437ToUtf8(*field));
      }
      csv += "\r\n";
    }
  }
  return csv;
}
