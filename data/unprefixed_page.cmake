# Writes the page served when no language is chosen: the English page, with the form
# fields that name English pages pointing at their unprefixed names.
file(READ ${IN} text)
string(REPLACE "value=\"en_" "value=\"" text "${text}")
file(WRITE ${OUT} "${text}")
