#pragma once
// tavelorin-check's output for a person to read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "checks/card_check.h"
#include "record/entry.h"
#include "record/summary.h"

namespace tavelorin {

// The room a row may take: six places, four columns of at most 28 bytes (a
// distance of eleven characters: -2147483648), the duplicate mark of at most
// 29 ("  重複 18446744073709551615"), the LF; and 32 bytes more, which the writing
// of a row may scribble on before it ends.
inline constexpr std::size_t kTextRowRoom = 6 + 4 * 28 + 29 + 1 + 32;

// One card, aligned in columns: the number, then each class's verdict and
// distance (right-aligned in six places), then the 順 of its first check if it
// was checked before (duplicate_of, 0 if not):
//   123443  1等 おしい     13  2等 はずれ  11098  3等 はずれ    878  4等 あたり      0  重複 1
// Written at `at`, which has kTextRowRoom bytes of room; returns the row's end.
char* put_text_row(char* at, const CardNumber& number, const FamilyCheck& check,
                   std::uint64_t duplicate_of);
// The same row in two parts: the number and the four columns (which a card's
// check alone decides), then the duplicate mark and the LF.
char* put_text_row_columns(char* at, const CardNumber& number, const FamilyCheck& check);
// One class's column of such a row ("  3等 はずれ    878"), at most 28 bytes,
// with 32 bytes of room at `at`.
char* put_text_column(char* at, int prize_class, Verdict verdict, std::int32_t distance);
char* put_text_row_end(char* at, std::uint64_t duplicate_of);

// `value` (0..999999) right-aligned in six places, as printf's "%6d" puts it,
// without a loop: the six digits built in one word (first digit in the lowest
// byte), then its leading zeros, all but the last, made blanks. Returns the
// end of the six places.
char* put_six_places(char* at, std::uint32_t value);
// `value` (0..999999) as six digits, leading zeros too: a card's number.
char* put_six_digits(char* at, std::uint32_t value);

// The totals, one per line:
//   照合 12枚 / 1等 0枚 / 2等 1枚 / 3等 0枚 / 4等 3枚 / 重複 1枚
void append_totals(std::string& out, const Totals& totals);

}  // namespace tavelorin
