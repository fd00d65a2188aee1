var inputs = ["", "a", "abc", "message digest", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac"];
for (var i = 0; i < inputs.length; i++) {
  print(hex_md5(inputs[i]) + " " + b64_md5(inputs[i]));
}
print(hex_hmac_md5("key", "The quick brown fox jumps over the lazy dog"));
print(b64_hmac_md5("a secret key longer than the sixty-four byte block of the hash function", "data"));
print(any_md5("abc", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
print(md5_vm_test());
// a challenge-response login: md5(password) then md5 of user:challenge:hash
var challenge = "4f1c2a9e";
print(hex_md5("alice:" + challenge + ":" + hex_md5("secret")));
