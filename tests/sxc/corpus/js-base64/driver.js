var B = Base64;
var inputs = ["", "f", "fo", "foo", "foob", "fooba", "foobar", "user:p\u00e4ss\u20ac", "\u5c0f\u98fc\u5f3e", "ab?>~"];
for (var i = 0; i < inputs.length; i++) {
  var e = B.encode(inputs[i]);
  print(e + " " + B.encodeURI(inputs[i]) + " " + (B.decode(e) === inputs[i]));
}
print(B.decode("5bCP6aO85by+") + " " + B.decode("5bCP6aO85by-") + " " + B.btou(B.atob("w6k=")).charCodeAt(0));
print(B.utob("\u00e9").length + " " + B.VERSION);
print(B.decode("Zm9v YmFy\n"));
