var s = "";
for (var i = 0; i < 20000; i++) { s += "ab"; }
print(s.length);
