/*
 * Keeps the record of a sitting: each checked card as a compact entry, the drawings the entries
 * were checked against, running totals, and a hash table that finds the first entry of each fully
 * typed number under a drawing. Family entries store only their number and get their verdicts
 * again from their drawing when asked; business entries store their verdicts packed. add(),
 * clear() and recheck() each finish updating entries, table and totals before they tell the log,
 * when one is set.
 */
#include "record/sitting.h"

#include <algorithm>

namespace tavelorin {
namespace {

// A packed number holds the value in the low 20 bits (999999 fits under 2^20 = 1048576), a mask of
// typed places in bits 20 to 25, and bit 26 for a business entry.
constexpr std::uint32_t kValueBits = 20;
constexpr std::uint32_t kValueMask = (1u << kValueBits) - 1;
constexpr std::uint32_t kAllPlaces = 0x3F;
constexpr std::uint32_t kBusinessBit = 1u << 26;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An untyped place counts as 0 in the value and leaves its bit clear; bit 0 is the ones place. For
// ****27 the value is 27 and the places are 0b000011, so packed is 27 | 3 << 20.
std::uint32_t pack_number(const CardNumber& number) {
  std::uint32_t value = 0;
  std::uint32_t places = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    value = value * 10 + (is_digit(c) ? static_cast<std::uint32_t>(c - '0') : 0);
    if (is_digit(c)) places |= 1u << (number.size() - 1 - i);
  }
  return value | places << kValueBits;
}

// Works from the ones place up. A place whose bit is clear gets kUntypedPlace, whatever digit the
// value holds there.
CardNumber unpack_number(std::uint32_t packed) {
  CardNumber number;
  std::uint32_t value = packed & kValueMask;
  const std::uint32_t places = packed >> kValueBits & kAllPlaces;
  for (std::size_t place = 0; place < number.size(); ++place) {
    const auto digit = static_cast<char>('0' + value % 10);
    value /= 10;
    number[number.size() - 1 - place] = (places >> place & 1) != 0 ? digit : kUntypedPlace;
  }
  return number;
}

// Two bits a class, class k at bits 2(k-1): 0 means no verdict, otherwise the verdict's value plus
// one, so four classes fit in one byte.
std::uint8_t pack_verdicts(const PerClass<std::optional<Verdict>>& verdicts) {
  unsigned packed = 0;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    if (verdicts[k]) packed |= (static_cast<unsigned>(*verdicts[k]) + 1) << (2 * (k - 1));
  }
  return static_cast<std::uint8_t>(packed);
}

PerClass<std::optional<Verdict>> family_verdicts(const FamilyCheck& check) {
  PerClass<std::optional<Verdict>> verdicts{};
  for (int k = 1; k <= kPrizeClasses; ++k) verdicts[k] = check.verdict[k];
  return verdicts;
}

// An empty optional never compares equal to kHit, so undecided classes don't count as a win.
bool any_hit(const PerClass<std::optional<Verdict>>& verdicts) {
  return std::find(verdicts.begin(), verdicts.end(), Verdict::kHit) != verdicts.end();
}

}  // namespace

bool is_business_card(std::string_view display) {
  return std::any_of(display.begin(), display.end(), is_digit);
}

// Right-aligns the display's last six characters, and any non-digit among them stays untyped, so
// "1234" gives **1234.
CardNumber business_number(std::string_view display) {
  CardNumber number;
  number.fill(kUntypedPlace);
  // Place by place from the ones place; a display never holds more than six.
  for (std::size_t place = 0; place < number.size() && place < display.size(); ++place) {
    const char c = display[display.size() - 1 - place];
    if (is_digit(c)) number[number.size() - 1 - place] = c;
  }
  return number;
}

// Walks the typed digits from the ones place leftward and stops at the first untyped place. At
// each length it asks business_decisions about the tail typed so far. A longer tail's decision
// overrides a shorter one's unless it is kUntouched, and kUndecided clears the verdict. For ****27
// the tails asked are 7 (length 1) and 27 (length 2).
PerClass<std::optional<Verdict>> business_verdicts(const WinTailTable& win_tail,
                                                   const CardNumber& number) {
  PerClass<std::optional<Verdict>> verdicts{};
  std::int32_t typed = 0;
  std::int32_t place_value = 1;
  for (int length = 1; length <= static_cast<int>(number.size()); ++length) {
    const char c = number[number.size() - static_cast<std::size_t>(length)];
    if (!is_digit(c)) break;
    typed += (c - '0') * place_value;
    place_value *= 10;
    const PerClass<Decision> decisions = business_decisions(win_tail, length, typed);
    for (int k = 1; k <= kPrizeClasses; ++k) {
      switch (decisions[k]) {
        case Decision::kUntouched:
          break;
        case Decision::kUndecided:
          verdicts[k] = std::nullopt;
          break;
        case Decision::kHit:
          verdicts[k] = Verdict::kHit;
          break;
        case Decision::kMiss:
          verdicts[k] = Verdict::kMiss;
          break;
      }
    }
  }
  return verdicts;
}

// Starts with one drawing, so drawings_[current_] exists from the start.
Sitting::Sitting() : drawings_(1) {}

// An equal drawing already held keeps its index, so entries under one drawing share one index.
// Otherwise the drawing is appended, and found - begin, the old size, is then its index. The count
// for the drawing in force is rebuilt by scanning all entries.
bool Sitting::set_drawing(const Drawing& drawing) {
  if (drawing == drawings_[current_]) return false;
  const auto found = std::find(drawings_.begin(), drawings_.end(), drawing);
  current_ = static_cast<std::uint32_t>(found - drawings_.begin());
  if (found == drawings_.end()) drawings_.push_back(drawing);
  entries_of_current_ = static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [this](const Kept& kept) { return kept.drawing == current_; }));
  return true;
}

// The verdict bits stay 0, because a family entry's verdicts are worked out again from its
// drawing.
std::uint32_t Sitting::add_family(std::int32_t card, std::int64_t time) {
  return add(Kept{time, current_, 0, pack_number(six_digit_number(card)), 0});
}

std::uint32_t Sitting::add_business(std::string_view display,
                                    const PerClass<std::optional<Verdict>>& verdicts,
                                    std::int64_t time) {
  // A display without a digit adds nothing and returns 0, which no 順 can be.
  if (!is_business_card(display)) return 0;
  return add_business(business_number(display), verdicts, time);
}

std::uint32_t Sitting::add_business(const CardNumber& number,
                                    const PerClass<std::optional<Verdict>>& verdicts,
                                    std::int64_t time) {
  return add(Kept{time, current_, 0, pack_number(number) | kBusinessBit, pack_verdicts(verdicts)});
}

// The entry is pushed before first_of runs, because first_of reads it at its index.
// entries_of_current_ goes up because each caller builds the entry under current_. The log is told
// last, once the duplicate mark and the totals are in place.
std::uint32_t Sitting::add(Kept kept) {
  entries_.push_back(kept);
  const std::size_t index = entries_.size() - 1;
  entries_.back().duplicate_of = first_of(index);
  ++entries_of_current_;
  count(entries_.back());
  if (log_ != nullptr) log_->added(*this, index);
  return static_cast<std::uint32_t>(index + 1);
}

void Sitting::count(const Kept& kept) {
  ++totals_.cards;
  const auto verdicts = verdicts_of(kept);
  for (int k = 1; k <= kPrizeClasses; ++k) {
    if (verdicts[k] == Verdict::kHit) ++totals_.wins[k];
  }
  if (kept.duplicate_of != 0) ++totals_.duplicates;
}

// Only numbers with all six places typed take part; the others are neither duplicates nor firsts.
// firsts_ is an open-addressing table of 順 values (0 marks an empty slot), keyed by drawing and
// value. The business bit is not in the key, so a family entry and a business entry with the same
// six digits under one drawing match.
std::uint32_t Sitting::first_of(std::size_t index) {
  const Kept& kept = entries_[index];
  if ((kept.number >> kValueBits & kAllPlaces) != kAllPlaces) return 0;
  // The table grows before an insert would pass three quarters full. An empty table, of size 0,
  // grows to 64 slots on its first insert.
  if (4 * (firsts_used_ + 1) > 3 * firsts_.size()) grow_firsts();
  // The value takes at most 20 bits, so different drawing and value pairs never give the same key.
  const std::uint64_t key = std::uint64_t{kept.drawing} << kValueBits | (kept.number & kValueMask);
  const std::size_t mask = firsts_.size() - 1;
  // Fibonacci hashing: the top bits of the product spread neighbouring keys.
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;
  // Linear probing. The load limit always leaves an empty slot, so the loop ends.
  for (;; slot = (slot + 1) & mask) {
    const std::uint32_t held = firsts_[slot];
    if (held == 0) break;
    const Kept& first = entries_[held - 1];
    if (first.drawing == kept.drawing &&
        (first.number & kValueMask) == (kept.number & kValueMask)) {
      return held;  // 1 + its index: its 順
    }
  }
  firsts_[slot] = static_cast<std::uint32_t>(index + 1);
  ++firsts_used_;
  return 0;
}

// Sizes stay powers of two (64, then doubling), so & mask picks a slot. The held keys are
// distinct, so each one simply takes the first free slot along its probe.
void Sitting::grow_firsts() {
  std::vector<std::uint32_t> old = std::move(firsts_);
  firsts_.assign(std::max<std::size_t>(64, 2 * old.size()), 0);
  const std::size_t mask = firsts_.size() - 1;
  for (const std::uint32_t held : old) {
    if (held == 0) continue;
    const Kept& kept = entries_[held - 1];
    const std::uint64_t key =
        std::uint64_t{kept.drawing} << kValueBits | (kept.number & kValueMask);
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;
    while (firsts_[slot] != 0) slot = (slot + 1) & mask;
    firsts_[slot] = held;
  }
}

// Memory is given back as well. Only the drawing in force is kept, now at index 0, and the next
// entry gets 順 1 under it.
void Sitting::clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  firsts_ = {};
  firsts_used_ = 0;
  totals_ = {};
  drawings_ = {drawings_[current_]};
  current_ = 0;
  entries_of_current_ = 0;
  if (log_ != nullptr) log_->cleared(*this);
}

// Moves every entry to the drawing in force. before is taken while the entry still names its old
// drawing, so changed counts the entries whose verdicts differ; business verdicts are worked out
// again from the new tail table. The duplicate table keeps its size and is refilled in order, so
// the earliest entry of a number stays first, and numbers seen under different drawings can now
// become duplicates.
std::size_t Sitting::recheck() {
  std::size_t changed = 0;
  const Drawing& now = drawings_[current_];
  firsts_.assign(firsts_.size(), 0);
  firsts_used_ = 0;
  totals_ = {};
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Kept& kept = entries_[i];
    const auto before = verdicts_of(kept);
    kept.drawing = current_;
    if ((kept.number & kBusinessBit) != 0) {
      kept.verdicts = pack_verdicts(business_verdicts(now.win_tail, unpack_number(kept.number)));
    }
    if (verdicts_of(kept) != before) ++changed;
    kept.duplicate_of = first_of(i);
    count(kept);
  }
  entries_of_current_ = entries_.size();
  if (log_ != nullptr) log_->rechecked(*this);
  return changed;
}

// Family verdicts are never stored: they come from checking the value against the entry's drawing
// on each call. For business entries, bits of 0 mean no verdict.
PerClass<std::optional<Verdict>> Sitting::verdicts_of(const Kept& kept) const {
  if ((kept.number & kBusinessBit) == 0) {
    return family_verdicts(check_card(drawings_[kept.drawing].win_no,
                                      static_cast<std::int32_t>(kept.number & kValueMask)));
  }
  PerClass<std::optional<Verdict>> verdicts{};
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const unsigned bits = kept.verdicts >> (2 * (k - 1)) & 3u;
    if (bits != 0) verdicts[k] = static_cast<Verdict>(bits - 1);
  }
  return verdicts;
}

// A business entry leaves its distances at Entry's defaults. A family entry takes its distances
// and verdicts from one check of its card.
Entry Sitting::entry(std::size_t index) const {
  const Kept& kept = entries_[index];
  Entry entry;
  entry.time = kept.time;
  entry.order = static_cast<std::uint32_t>(index + 1);
  entry.duplicate_of = kept.duplicate_of;
  entry.drawing = kept.drawing;
  entry.number = unpack_number(kept.number);
  if ((kept.number & kBusinessBit) != 0) {
    entry.mode = Mode::kBusiness;
    entry.verdicts = verdicts_of(kept);
    return entry;
  }
  const FamilyCheck check = check_card(drawings_[kept.drawing].win_no,
                                       static_cast<std::int32_t>(kept.number & kValueMask));
  entry.mode = Mode::kFamily;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    entry.distances[k] = check.distance[k];
    entry.verdicts[k] = check.verdict[k];
  }
  return entry;
}

bool Sitting::won(std::size_t index) const { return any_hit(verdicts_of(entries_[index])); }

// True where an entry's drawing differs from the one before it; false for the first entry and for
// an index past the end.
bool Sitting::numbers_changed_at(std::size_t index) const {
  return index != 0 && index < entries_.size() &&
         entries_[index].drawing != entries_[index - 1].drawing;
}

}  // namespace tavelorin
