// for (j = 0; j < a.length; j++) over an array of 800 elements, many times.
var a = [];
for (var i = 0; i < 800; i++) a[i] = i % 7;
var s = 0;
for (var round = 0; round < 250; round++)
  for (var j = 0; j < a.length; j++) s += a[j];
print(s);
