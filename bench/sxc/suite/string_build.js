// Repeated concatenation: a 400 KB string (200 000 UTF-16 units) built one piece at
// a time, and a list of numbers joined with commas.
var s = "";
for (var i = 0; i < 200000; i++) s += "x";
var t = "";
for (var j = 0; j < 20000; j++) t = t + j + ",";
print(s.length + " " + s.charAt(0) + s.charAt(199999) + " " + t.length + " " +
      t.substring(0, 24) + " " + t.substring(t.length - 12));
