var d = new Date(Date.UTC(2008, 1, 29, 18, 5, 9, 7));
var masks = ["default", "shortDate", "mediumDate", "longDate", "fullDate", "shortTime", "mediumTime",
  "longTime", "isoDate", "isoTime", "isoDateTime", "isoUtcDateTime", "expiresHeaderFormat"];
for (var i = 0; i < masks.length; i++) {
  print(masks[i] + ": " + dateFormat(d, masks[i], true));
}
print(dateFormat(d, "UTC:dddd, mmmm dS, yyyy, h:MM:ss TT"));
print(dateFormat(d, "UTC:d dd ddd m mm mmm yy H HH h hh M s ss l L t tt T o S 'literal' \"quoted\"", false));
print(dateFormat(d, "UTC:W N", false));
var others = [Date.UTC(1999, 11, 31, 23, 59, 59), Date.UTC(2001, 0, 1, 0, 0, 0), Date.UTC(2004, 6, 4, 12, 30, 0)];
for (var j = 0; j < others.length; j++) {
  print(dateFormat(new Date(others[j]), "UTC:yyyy-mm-dd'T'HH:MM:ss ddd dS W"));
}
try { dateFormat("not a date"); } catch (e) { print(e.name + ": " + e.message); }
