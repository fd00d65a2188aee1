print(md5(''));
print(md5('abc'));
print(md5('The quick brown fox jumps over the lazy dog'));
print(md5('value', 'key'));
var long = '';
for (var i = 0; i < 1000; i++) long += String.fromCharCode(32 + i % 90);
print(md5(long));
